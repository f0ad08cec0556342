#pragma once
// Points of the drawn symbols given as fractions of their square box, so one
// drawing serves every size.
#include <QPainterPath>
#include <QPointF>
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

}  // namespace NebrikShared::SymbolGeometry
