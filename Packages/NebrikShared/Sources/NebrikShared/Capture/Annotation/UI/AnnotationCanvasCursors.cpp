#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasCursors.h"

#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/StepBadgeLabel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using Kind = AnnotationCanvasCursor::Kind;
using namespace NebrikAnnotation;

namespace {

const QColor rim(0, 0, 0, int(0.85 * 255));

QColor opaque(const RGBAColor& color)
{
    return QColor::fromRgbF(float(std::clamp(color.red, 0.0, 1.0)), float(std::clamp(color.green, 0.0, 1.0)),
                            float(std::clamp(color.blue, 0.0, 1.0)), 1.0f);
}

// A white line with a dark rim, visible on any background.
void outlined(QPainter& painter, const QPainterPath& path)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rim, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

struct Canvas {
    QPixmap pixmap;
    QPainter painter;
    Canvas(QSizeF size, double ratio)
        : pixmap(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))))
    {
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        painter.begin(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
    }
};

void drawArrowPointer(QPainter& painter, QPointF at)
{
    QPolygonF arrow;
    for (QPointF p : {QPointF(0, 0), QPointF(0, 16), QPointF(4, 12.5), QPointF(7, 19), QPointF(9.5, 18),
                      QPointF(6.5, 11.5), QPointF(11.5, 11.5)})
        arrow << at + p;
    painter.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
}

void drawCrosshair(QPainter& painter, QPointF c)
{
    QPainterPath path;
    path.moveTo(c.x() - 9, c.y());
    path.lineTo(c.x() + 9, c.y());
    path.moveTo(c.x(), c.y() - 9);
    path.lineTo(c.x(), c.y() + 9);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(path);
}

}  // namespace

AnnotationCanvasCursors::AnnotationCanvasCursors(double devicePixelRatio, std::optional<QSize> largestCursor)
    : m_ratio(std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0)
    , m_largest(largestCursor)
{}

AnnotationCanvasCursors::Image AnnotationCanvasCursors::image(const AnnotationCanvasCursor& cursor)
{
    if (cursor.kind == Kind::pen || cursor.kind == Kind::badge) {
        const bool pen = cursor.kind == Kind::pen;
        QHash<QString, Image>& cache = pen ? m_pen : m_badge;
        const QString key = pen ? AnnotationCanvasCursorKeys::penCacheKey(cursor.key, cursor.color)
                                : AnnotationCanvasCursorKeys::badgeCacheKey(cursor.label, cursor.color, cursor.key);
        if (const auto found = cache.constFind(key); found != cache.constEnd())
            return *found;
        if (cache.size() >= flushAt)
            cache.clear();
        return cache.insert(key, make(cursor)).value();
    }
    const QString key = cursor.name();
    if (const auto found = m_fixed.constFind(key); found != m_fixed.constEnd())
        return *found;
    return m_fixed.insert(key, make(cursor)).value();
}

std::optional<QCursor> AnnotationCanvasCursors::cursor(const AnnotationCanvasCursor& cursor)
{
    switch (cursor.kind) {
    case Kind::arrow: return QCursor(Qt::ArrowCursor);
    case Kind::crosshair: return QCursor(Qt::CrossCursor);
    case Kind::openHand: return QCursor(Qt::OpenHandCursor);
    case Kind::closedHand: return QCursor(Qt::ClosedHandCursor);
    case Kind::iBeam: return QCursor(Qt::IBeamCursor);
    case Kind::resizeHorizontal: return QCursor(Qt::SizeHorCursor);
    default: break;
    }
    const Image made = image(cursor);
    const QSize device = made.pixmap.size();
    if (m_largest && (device.width() > m_largest->width() || device.height() > m_largest->height()))
        return std::nullopt;
    return QCursor(made.pixmap, int(std::round(made.hotSpot.x())), int(std::round(made.hotSpot.y())));
}

AnnotationCanvasCursors::Image AnnotationCanvasCursors::make(const AnnotationCanvasCursor& cursor) const
{
    switch (cursor.kind) {
    case Kind::resize: {
        Canvas c({26, 26}, m_ratio);
        c.painter.translate(13, 13);
        // The key turns counter-clockwise with y up; this painter is y down.
        c.painter.rotate(-cursor.key);
        QPainterPath path;
        path.moveTo(-9, 0);
        path.lineTo(9, 0);
        path.moveTo(-4, 3.5);
        path.lineTo(-9, 0);
        path.lineTo(-4, -3.5);
        path.moveTo(4, 3.5);
        path.lineTo(9, 0);
        path.lineTo(4, -3.5);
        outlined(c.painter, path);
        c.painter.end();
        return {c.pixmap, {13, 13}};
    }
    case Kind::cornerRadius: {
        Canvas c({26, 26}, m_ratio);
        c.painter.translate(13, 13);
        c.painter.rotate(cursor.key);
        c.painter.translate(-13, -13);
        QPainterPath path;
        path.moveTo(8, 19);
        path.lineTo(8, 14);
        path.arcTo(QRectF(8, 8, 12, 12), 180, -90);
        path.lineTo(19, 8);
        outlined(c.painter, path);
        c.painter.end();
        return {c.pixmap, {13, 13}};
    }
    case Kind::leaderSpawn: {
        Canvas c({26, 26}, m_ratio);
        QPainterPath path;
        path.moveTo(7, 19);
        path.lineTo(19, 7);
        path.moveTo(12, 7);
        path.lineTo(19, 7);
        path.lineTo(19, 14);
        outlined(c.painter, path);
        c.painter.end();
        return {c.pixmap, {13, 13}};
    }
    case Kind::rotation: {
        Canvas c({28, 28}, m_ratio);
        c.painter.translate(14, 14);
        c.painter.rotate(-cursor.key);
        c.painter.scale(0.8, 0.8);
        QPainterPath arc;
        arc.moveTo(8 * std::cos(-M_PI / 3), 8 * std::sin(-M_PI / 3));
        arc.arcTo(QRectF(-8, -8, 16, 16), 60, -120);
        QPainterPath heads;
        heads.addPolygon(QPolygonF{{-1.1961524227066311, -9.92820323027551},
                                   {6.616025403784439, -9.459292143521044},
                                   {3.116025403784439, -3.3971143170299736}});
        heads.closeSubpath();
        heads.addPolygon(QPolygonF{{-1.1961524227066311, 9.92820323027551},
                                   {3.116025403784439, 3.3971143170299736},
                                   {6.616025403784439, 9.459292143521044}});
        heads.closeSubpath();
        c.painter.setBrush(Qt::NoBrush);
        c.painter.setPen(QPen(rim, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.painter.drawPath(arc);
        c.painter.setPen(QPen(rim, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.painter.drawPath(heads);
        c.painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.painter.drawPath(arc);
        c.painter.setPen(Qt::NoPen);
        c.painter.setBrush(Qt::white);
        c.painter.drawPath(heads);
        c.painter.end();
        return {c.pixmap, {14, 14}};
    }
    case Kind::marquee: {
        const double w = 24, h = 24;
        Canvas c({w + 14, h + 12}, m_ratio);
        drawCrosshair(c.painter, {12, 12});
        const QRectF band((w + 14) - 12.5, (h + 12) - 2.5 - 16, 11, 16);
        QPen pen(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({3, 3});
        c.painter.setBrush(Qt::NoBrush);
        c.painter.setPen(pen);
        c.painter.drawRect(band);
        pen.setColor(Qt::white);
        pen.setDashOffset(3);
        c.painter.setPen(pen);
        c.painter.drawRect(band);
        c.painter.end();
        return {c.pixmap, {12, 12}};
    }
    case Kind::pointAdd:
    case Kind::pointDelete: {
        const QPointF hot(1, 1);
        const double bx = hot.x() + 8, by = hot.y() + 11;
        Canvas c({std::max(14.0, bx + 13), std::max(22.0, by + 13)}, m_ratio);
        drawArrowPointer(c.painter, hot);
        const QRectF circle(bx, by, 12, 12);
        c.painter.setBrush(Qt::white);
        c.painter.setPen(QPen(QColor(0, 0, 0, int(0.9 * 255)), 1));
        c.painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        const QPointF m = circle.center();
        c.painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
        c.painter.drawLine(m - QPointF(3, 0), m + QPointF(3, 0));
        if (cursor.kind == Kind::pointAdd)
            c.painter.drawLine(m - QPointF(0, 3), m + QPointF(0, 3));
        c.painter.end();
        return {c.pixmap, hot};
    }
    case Kind::pen: {
        const double d = cursor.key;
        Canvas c({d + 6, d + 6}, m_ratio);
        const QRectF ring(3, 3, d, d);
        c.painter.setBrush(Qt::NoBrush);
        c.painter.setPen(QPen(ElementDrawing::outlineColor(cursor.color), 3));
        c.painter.drawEllipse(ring);
        c.painter.setPen(QPen(opaque(cursor.color), 1.6));
        c.painter.drawEllipse(ring);
        c.painter.end();
        return {c.pixmap, {(d + 6) / 2, (d + 6) / 2}};
    }
    case Kind::badge: {
        const double D = cursor.key;
        Canvas c({D, D}, m_ratio);
        c.painter.setBrush(opaque(cursor.color));
        c.painter.setPen(QPen(Qt::white, 1.5));
        c.painter.drawEllipse(QRectF(0, 0, D, D).adjusted(1.5, 1.5, -1.5, -1.5));
        const QString text = AnnotationCanvasCursorKeys::badgeFirstLine(cursor.label);
        if (!text.isEmpty()) {
            QFont font(QStringLiteral("Nimbus Sans"));
            font.setBold(true);
            font.setPixelSize(std::max(1, int(std::round(StepBadgeLabel::fittedFontSize(text, D * 0.5 - 1.5)))));
            c.painter.setFont(font);
            c.painter.setPen(Qt::white);
            c.painter.drawText(QRectF(0, 0, D, D), Qt::AlignCenter, text);
        }
        c.painter.end();
        return {c.pixmap, {D / 2, D / 2}};
    }
    default: {
        Canvas c({24, 24}, m_ratio);
        drawCrosshair(c.painter, {12, 12});
        c.painter.end();
        return {c.pixmap, {12, 12}};
    }
    }
}

bool AnnotationCanvasCursors::apply(QWidget& widget, const AnnotationCanvasCursor& cursor,
                                    std::optional<AnnotationCanvasCursor>& chrome)
{
    const bool hadChrome = chrome.has_value();
    if (const std::optional<QCursor> made = this->cursor(cursor)) {
        widget.setCursor(*made);
        chrome.reset();
    } else {
        widget.setCursor(Qt::CrossCursor);
        chrome = cursor;
    }
    return hadChrome || chrome.has_value();
}

}  // namespace NebrikShared
