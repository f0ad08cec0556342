#pragma once
// Points of the drawn symbols given as fractions of their square box, so one
// drawing serves every size, and the strokes every table draws them with.
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SymbolGeometry {

using Points = std::initializer_list<std::pair<double, double>>;

// The point at fractions x, y of the box.
inline QPointF at(const QRectF& box, double x, double y)
{
    return {box.left() + box.width() * x, box.top() + box.height() * y};
}

// The rectangle between the points at fractions x0, y0 and x1, y1 of the box.
inline QRectF box(const QRectF& b, double x0, double y0, double x1, double y1)
{
    return QRectF(at(b, x0, y0), at(b, x1, y1));
}

// An open line through the points in order.
inline QPainterPath linePath(const QRectF& box, Points points)
{
    QPainterPath path;
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            path.moveTo(at(box, x, y));
        else
            path.lineTo(at(box, x, y));
        first = false;
    }
    return path;
}

// The closed outline through the points in order.
inline QPainterPath polygonPath(const QRectF& box, Points points)
{
    QPolygonF polygon;
    for (const auto& [x, y] : points)
        polygon << at(box, x, y);
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// A pen `fraction` times `weight` of the box's side wide, with round caps and
// joins: each table gives its own fraction.
inline QPen roundPen(const QRectF& box, const QColor& color, double fraction, double weight = 1.0)
{
    return QPen(color, box.width() * fraction * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The painter set to stroke with that pen and fill nothing.
inline void outline(QPainter& painter, const QRectF& box, const QColor& color, double fraction, double weight = 1.0)
{
    painter.setPen(roundPen(box, color, fraction, weight));
    painter.setBrush(Qt::NoBrush);
}

// Strokes the open line through the points with the painter's pen.
inline void line(QPainter& painter, const QRectF& box, Points points)
{
    painter.drawPath(linePath(box, points));
}

}  // namespace NebrikShared::SymbolGeometry
