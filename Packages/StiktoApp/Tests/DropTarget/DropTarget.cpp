// A drop target for the scenario tests: a small window that takes drops of
// files, so that a drag out of the program can be seen arriving in another
// one. Debian offers no such tool.
//
//   stikto-drop-target --at X,Y [--refuse]
//
// The window is override-redirect at X,Y (200 x 150), so its place is exact.
// It accepts a drag that carries URLs with the copy action; with --refuse it
// turns every drop down. Standard output, one line each: "ready" once shown,
// "enter <actions>" when a drag comes in (the actions offered), "over" for
// each position it answered, and "drop <action> <url>..." for a drop it took
// ("refused" for one it turned down).
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fputs(QByteArray(line + '\n').constData(), stdout);
    std::fflush(stdout);
}

QByteArray actionNames(Qt::DropActions actions)
{
    QByteArrayList names;
    if (actions & Qt::CopyAction)
        names.append("copy");
    if (actions & Qt::MoveAction)
        names.append("move");
    if (actions & Qt::LinkAction)
        names.append("link");
    return names.isEmpty() ? QByteArray("none") : names.join(',');
}

class DropTarget final : public QWidget {
public:
    explicit DropTarget(bool refuse)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), m_refuse(refuse)
    {
        resize(200, 150);
        setAcceptDrops(true);
    }

protected:
    void showEvent(QShowEvent*) override { say("ready"); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_refuse ? QColor(170, 60, 60) : QColor(60, 150, 90));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_refuse ? QStringLiteral("refuses") : QStringLiteral("drop here"));
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        say("enter " + actionNames(event->possibleActions()));
        if (event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // A drag source sends its next position only once it has the answer
        // to the last, so a second line says the source knows the drop is taken.
        say("over");
    }
    void dropEvent(QDropEvent* event) override
    {
        if (m_refuse) {
            event->ignore();
            say("refused");
            return;
        }
        QByteArray line = "drop copy";
        for (const QUrl& url : event->mimeData()->urls())
            line += ' ' + url.toEncoded();
        event->setDropAction(Qt::CopyAction);
        event->accept();
        say(line);
    }

private:
    bool m_refuse;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QPoint at(100, 300);
    bool refuse = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--at") && i + 1 < args.size()) {
            const QStringList xy = args[++i].split(u',');
            at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        } else if (args[i] == QLatin1String("--refuse")) {
            refuse = true;
        } else {
            std::fputs("usage: stikto-drop-target --at X,Y [--refuse]\n", stderr);
            return 2;
        }
    }
    DropTarget target(refuse);
    target.move(at);
    target.show();
    return app.exec();
}
