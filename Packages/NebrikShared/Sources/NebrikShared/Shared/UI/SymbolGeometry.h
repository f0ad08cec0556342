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
