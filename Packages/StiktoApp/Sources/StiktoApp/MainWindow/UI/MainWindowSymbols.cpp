#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace StiktoApp::MainWindowSymbols {

namespace {

QPainterPath star(const QRectF& r)
{
    QPainterPath path;
    const QPointF c = r.center();
    const double outer = std::min(r.width(), r.height()) / 2;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 ? inner : outer;
        const QPointF p(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

void eye(QPainter& p, const QRectF& r, bool slashed)
{
    QPainterPath lid;
    lid.moveTo(r.left(), r.center().y());
    lid.quadTo(r.center().x(), r.top(), r.right(), r.center().y());
    lid.quadTo(r.center().x(), r.bottom(), r.left(), r.center().y());
    p.drawPath(lid);
    const double pupil = r.height() * 0.22;
    p.drawEllipse(r.center(), pupil, pupil);
    if (slashed)
        p.drawLine(r.topLeft(), r.bottomRight());
}

}  // namespace

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color)
{
    if (NebrikShared::SymbolImage::isKnown(name)) {
        NebrikShared::SymbolImage::paint(painter, name, rect, color);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(rect.width(), rect.height());
    const QRectF r(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const QRectF in = r.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1);
    QPen pen(color, std::max(1.2, side / 12));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double w = in.width();
    const double h = in.height();
    if (name == QLatin1String("star") || name == QLatin1String("star.fill")) {
        if (name.endsWith(QLatin1String(".fill")))
            painter.setBrush(color);
        painter.drawPath(star(in));
    } else if (name == QLatin1String("eye") || name == QLatin1String("eye.slash")) {
        eye(painter, in.adjusted(0, h * 0.15, 0, -h * 0.15), name == QLatin1String("eye.slash"));
    } else if (name == QLatin1String("scope")) {
        painter.drawEllipse(in.center(), w * 0.35, h * 0.35);
        painter.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.top() + h * 0.3));
        painter.drawLine(QPointF(in.center().x(), in.bottom()), QPointF(in.center().x(), in.bottom() - h * 0.3));
        painter.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.left() + w * 0.3, in.center().y()));
        painter.drawLine(QPointF(in.right(), in.center().y()), QPointF(in.right() - w * 0.3, in.center().y()));
    } else if (name == QLatin1String("magnifyingglass")) {
        painter.drawEllipse(QRectF(in.left(), in.top(), w * 0.65, h * 0.65));
        painter.drawLine(QPointF(in.left() + w * 0.55, in.top() + h * 0.55), in.bottomRight());
    } else if (name == QLatin1String("plus")) {
        painter.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom()));
        painter.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
    } else if (name == QLatin1String("ellipsis.circle")) {
        painter.drawEllipse(in);
        painter.setBrush(color);
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(in.center().x() + i * w * 0.25, in.center().y()), w * 0.04, w * 0.04);
    } else if (name == QLatin1String("clock.arrow.circlepath")) {
        painter.drawArc(in, 100 * 16, 300 * 16);
        painter.drawLine(in.center(), QPointF(in.center().x(), in.top() + h * 0.25));
        painter.drawLine(in.center(), QPointF(in.center().x() + w * 0.2, in.center().y() + h * 0.1));
    } else if (name == QLatin1String("rectangle.on.rectangle")) {
        painter.drawRoundedRect(QRectF(in.left() + w * 0.25, in.top(), w * 0.75, h * 0.6), 2, 2);
        painter.drawRoundedRect(QRectF(in.left(), in.top() + h * 0.35, w * 0.75, h * 0.6), 2, 2);
    } else if (name == QLatin1String("tray")) {
        QPainterPath tray;
        tray.moveTo(in.left(), in.center().y());
        tray.lineTo(in.left() + w * 0.3, in.center().y());
        tray.lineTo(in.left() + w * 0.4, in.center().y() + h * 0.15);
        tray.lineTo(in.right() - w * 0.4, in.center().y() + h * 0.15);
        tray.lineTo(in.right() - w * 0.3, in.center().y());
        tray.lineTo(in.right(), in.center().y());
        painter.drawPath(tray);
        painter.drawRoundedRect(in.adjusted(0, h * 0.15, 0, -h * 0.1), 2, 2);
    } else if (name == QLatin1String("folder")) {
        QPainterPath folder;
        folder.moveTo(in.left(), in.top() + h * 0.15);
        folder.lineTo(in.left() + w * 0.4, in.top() + h * 0.15);
        folder.lineTo(in.left() + w * 0.5, in.top() + h * 0.3);
        folder.lineTo(in.right(), in.top() + h * 0.3);
        folder.lineTo(in.right(), in.bottom() - h * 0.1);
        folder.lineTo(in.left(), in.bottom() - h * 0.1);
        folder.closeSubpath();
        painter.drawPath(folder);
    } else if (name == QLatin1String("globe")) {
        painter.drawEllipse(in);
        painter.drawEllipse(in.center(), w * 0.22, h * 0.5);
        painter.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
    } else if (name == QLatin1String("photo") || name == QLatin1String("film")) {
        painter.drawRoundedRect(in.adjusted(0, h * 0.1, 0, -h * 0.1), 2, 2);
        if (name == QLatin1String("photo")) {
            QPainterPath hill;
            hill.moveTo(in.left(), in.bottom() - h * 0.15);
            hill.lineTo(in.left() + w * 0.4, in.center().y());
            hill.lineTo(in.right(), in.bottom() - h * 0.15);
            painter.drawPath(hill);
        } else {
            painter.drawLine(QPointF(in.left() + w * 0.25, in.top() + h * 0.1),
                             QPointF(in.left() + w * 0.25, in.bottom() - h * 0.1));
            painter.drawLine(QPointF(in.right() - w * 0.25, in.top() + h * 0.1),
                             QPointF(in.right() - w * 0.25, in.bottom() - h * 0.1));
        }
    } else if (name == QLatin1String("text.alignleft")) {
        for (int i = 0; i < 4; ++i)
            painter.drawLine(QPointF(in.left(), in.top() + h * (0.15 + i * 0.23)),
                             QPointF(in.left() + w * (i % 2 ? 0.65 : 1.0), in.top() + h * (0.15 + i * 0.23)));
    } else if (name == QLatin1String("chevron.left.forwardslash.chevron.right")) {
        painter.drawPolyline(QPolygonF{{in.left() + w * 0.3, in.top() + h * 0.25},
                                       {in.left(), in.center().y()},
                                       {in.left() + w * 0.3, in.bottom() - h * 0.25}});
        painter.drawPolyline(QPolygonF{{in.right() - w * 0.3, in.top() + h * 0.25},
                                       {in.right(), in.center().y()},
                                       {in.right() - w * 0.3, in.bottom() - h * 0.25}});
        painter.drawLine(QPointF(in.center().x() + w * 0.1, in.top() + h * 0.15),
                         QPointF(in.center().x() - w * 0.1, in.bottom() - h * 0.15));
    } else if (name == QLatin1String("waveform")) {
        for (int i = 0; i < 5; ++i) {
            const double x = in.left() + w * (0.1 + i * 0.2);
            const double half = h * (i % 2 ? 0.4 : 0.2);
            painter.drawLine(QPointF(x, in.center().y() - half), QPointF(x, in.center().y() + half));
        }
    } else if (name == QLatin1String("paintpalette")) {
        painter.drawEllipse(in);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(in.center().x() - w * 0.2, in.center().y() - h * 0.1), w * 0.07, w * 0.07);
        painter.drawEllipse(QPointF(in.center().x() + w * 0.15, in.center().y() - h * 0.2), w * 0.07, w * 0.07);
    } else if (name == QLatin1String("arrow.down.to.line")) {
        painter.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom() - h * 0.25));
        painter.drawPolyline(QPolygonF{{in.center().x() - w * 0.25, in.center().y()},
                                       {in.center().x(), in.bottom() - h * 0.25},
                                       {in.center().x() + w * 0.25, in.center().y()}});
        painter.drawLine(QPointF(in.left(), in.bottom()), QPointF(in.right(), in.bottom()));
    } else if (name == QLatin1String("arrow.counterclockwise")) {
        painter.drawArc(in, 90 * 16, 270 * 16);
        painter.drawPolyline(QPolygonF{{in.center().x() - w * 0.2, in.top() - h * 0.1},
                                       {in.center().x(), in.top()},
                                       {in.center().x() - w * 0.2, in.top() + h * 0.15}});
    } else {
        // The documents: "doc", "doc.text", "doc.richtext", "doc.on.clipboard".
        QPainterPath page;
        page.moveTo(in.left() + w * 0.15, in.top());
        page.lineTo(in.right() - w * 0.35, in.top());
        page.lineTo(in.right() - w * 0.1, in.top() + h * 0.25);
        page.lineTo(in.right() - w * 0.1, in.bottom());
        page.lineTo(in.left() + w * 0.15, in.bottom());
        page.closeSubpath();
        painter.drawPath(page);
        if (name != QLatin1String("doc"))
            for (int i = 0; i < 3; ++i)
                painter.drawLine(QPointF(in.left() + w * 0.3, in.top() + h * (0.45 + i * 0.17)),
                                 QPointF(in.right() - w * 0.25, in.top() + h * (0.45 + i * 0.17)));
    }
    painter.restore();
}

QIcon icon(const QString& name, const QColor& color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, name, QRectF(0, 0, size, size), color);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace StiktoApp::MainWindowSymbols
