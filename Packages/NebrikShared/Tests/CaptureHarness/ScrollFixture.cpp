#include "ScrollFixture.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdio>

namespace ScrollFixture {

namespace {

QWidget* band(int rows, unsigned color, const QString& name)
{
    auto* widget = new QWidget;
    widget->setObjectName(name);
    widget->setFixedHeight(rows);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(color));
    widget->setPalette(palette);
    widget->setVisible(rows > 0);
    return widget;
}

}  // namespace

std::optional<Built> build(QWidget& window, const QStringList& arguments, int visibleRows, QString* error)
{
    QStringList args = arguments;
    if (args.isEmpty()) {
        *error = QStringLiteral("scroll needs a picture");
        return std::nullopt;
    }
    const QImage picture(args.takeFirst());
    if (picture.isNull()) {
        *error = QStringLiteral("cannot read the picture");
        return std::nullopt;
    }
    int header = 0;
    int footer = 0;
    while (args.size() >= 2) {
        bool ok = false;
        const int value = args[1].toInt(&ok);
        if (!ok || value < 0 || value > 1000)
            break;
        if (args[0] == QLatin1String("--header"))
            header = value;
        else if (args[0] == QLatin1String("--footer"))
            footer = value;
        else
            break;
        args = args.mid(2);
    }
    if (!args.isEmpty()) {
        *error = QStringLiteral("unknown argument ") + args.first();
        return std::nullopt;
    }
    auto* content = new QLabel;
    content->setPixmap(QPixmap::fromImage(picture));
    content->setFixedSize(picture.size());
    content->setAccessibleName(QStringLiteral("picture"));
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("area"));
    // No frame: only the picture's rows move between the bands.
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band(header, headerColor, QStringLiteral("header")));
    layout->addWidget(area, 1);
    layout->addWidget(band(footer, footerColor, QStringLiteral("footer")));
    // The scroll position, as the tests wait on it.
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, area, [](int value) {
        std::printf("scrolled %d\n", value);
        std::fflush(stdout);
    });
    const int barWidth = area->verticalScrollBar()->sizeHint().width();
    return Built{QSize(picture.width() + barWidth, header + visibleRows + footer), area->viewport()};
}

}  // namespace ScrollFixture
