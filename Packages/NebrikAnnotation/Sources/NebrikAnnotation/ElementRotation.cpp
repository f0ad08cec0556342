#include "NebrikAnnotation/ElementRotation.h"

#include "NebrikAnnotation/LeaderSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

namespace NebrikAnnotation::ElementRotation {

bool supportsRotation(const AnnotationKind& kind)
{
    switch (kind.kindCase()) {
    case AnnotationKindCase::arrow:
    case AnnotationKindCase::line:
    case AnnotationKindCase::highlighter:
    case AnnotationKindCase::watermark: return false;
    default: return true;
    }
}

double degrees(const AnnotationElement& element)
{
    return supportsRotation(element.kind) ? element.style.rotation.value_or(0) : 0;
}

QPointF center(const AnnotationElement& element)
{
    if (element.geometry.asPoint())
        return LeaderSupport::bodyRect(element).center();
    return element.geometry.boundingBox().center();
}

QPointF rotate(QPointF point, QPointF center, double degrees)
{
    if (degrees == 0)
        return point;
    const double theta = degrees * std::numbers::pi / 180;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double dx = point.x() - center.x(), dy = point.y() - center.y();
    return {center.x() + dx * cosT - dy * sinT, center.y() + dx * sinT + dy * cosT};
}

QPointF toWorld(QPointF local, const AnnotationElement& element)
{
    const double d = degrees(element);
    return d == 0 ? local : rotate(local, center(element), d);
}

QPointF toLocal(QPointF world, const AnnotationElement& element)
{
    const double d = degrees(element);
    return d == 0 ? world : rotate(world, center(element), -d);
}

std::array<QPointF, 4> worldCorners(const QRectF& rect, const AnnotationElement& element)
{
    const QRectF r = rect.normalized();
    std::array<QPointF, 4> corners{QPointF(r.left(), r.top()), QPointF(r.right(), r.top()),
                                   QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom())};
    const double d = degrees(element);
    if (d == 0)
        return corners;
    const QPointF c = center(element);
    for (QPointF& corner : corners)
        corner = rotate(corner, c, d);
    return corners;
}

QRectF worldBounds(const QRectF& rect, const AnnotationElement& element)
{
    if (degrees(element) == 0)
        return rect;
    const std::array<QPointF, 4> corners = worldCorners(rect, element);
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& corner : corners) {
        minX = std::min(minX, corner.x());
        maxX = std::max(maxX, corner.x());
        minY = std::min(minY, corner.y());
        maxY = std::max(maxY, corner.y());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Geometry translated(const Geometry& geometry, QPointF offset)
{
    Geometry moved = geometry;
    std::visit(
        [&](auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Geometry::Segment>) {
                value.from += offset;
                value.to += offset;
            } else if constexpr (std::is_same_v<T, Geometry::Rect>) {
                value.rect.translate(offset);
            } else if constexpr (std::is_same_v<T, Geometry::Path>) {
                for (QPointF& point : value.points)
                    point += offset;
            } else {
                value.point += offset;
            }
        },
        moved.value);
    return moved;
}

}  // namespace NebrikAnnotation::ElementRotation
