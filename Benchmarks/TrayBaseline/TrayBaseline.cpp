// The yardstick for Stikto's launch: the least a Qt 6 tray program does, a
// QApplication with a tray icon and a small menu. scripts/bench starts it and
// Stikto in turns and compares the time to the icon in the tray and the memory
// after start.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 40, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(4, 4, 14, 14));
    }

    QMenu menu;
    menu.addAction(QStringLiteral("Pin Clipboard"));
    menu.addAction(QStringLiteral("Pin File…"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Quit"), &app, [] { QCoreApplication::exit(0); });

    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip(QStringLiteral("Tray baseline"));
    tray.setContextMenu(&menu);
    tray.show();
    return app.exec();
}
