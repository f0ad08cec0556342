#include "NebrikShared/Capture/Annotation/Live/LiveInkScaling.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace NebrikShared::LiveInkScaling {

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::Geometry;

namespace {

QPointF scaledPoint(QPointF p, double sx, double sy)
{
    return {p.x() * sx, p.y() * sy};
}

}  // namespace

Geometry scaled(const Geometry& geometry, double sx, double sy)
{
    Geometry result = geometry;
    std::visit(
        [&](auto& g) {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, Geometry::Segment>) {
                g.from = scaledPoint(g.from, sx, sy);
                g.to = scaledPoint(g.to, sx, sy);
            } else if constexpr (std::is_same_v<G, Geometry::Rect>) {
                const QRectF r = g.rect.normalized();
                g.rect = QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
            } else if constexpr (std::is_same_v<G, Geometry::Path>) {
                for (QPointF& point : g.points)
                    point = scaledPoint(point, sx, sy);
            } else {
                g.point = scaledPoint(g.point, sx, sy);
            }
        },
        result.value);
    return result;
}

AnnotationElement rescaled(const AnnotationElement& element, QSizeF from, QSizeF to)
{
    if (!(from.width() > 0) || !(from.height() > 0) || !(to.width() > 0) || !(to.height() > 0) || from == to)
        return element;
    const double sx = to.width() / from.width();
    const double sy = to.height() / from.height();
    const double s = std::min(sx, sy);
    AnnotationElement result = element;
    result.geometry = scaled(element.geometry, sx, sy);
    result.style.lineWidth *= s;
    result.style.fontSize *= s;
    if (result.style.leaderTip)
        result.style.leaderTip = scaledPoint(*result.style.leaderTip, sx, sy);
    if (result.style.curvature != 0)
        result.style.curvature *= s;
    return result;
}

}  // namespace NebrikShared::LiveInkScaling
