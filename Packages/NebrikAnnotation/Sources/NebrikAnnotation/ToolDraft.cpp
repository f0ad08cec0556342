#include "NebrikAnnotation/ToolDraft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikAnnotation {

namespace {

double signOf(double value)
{
    return value < 0 ? -1 : 1;
}

}  // namespace

std::optional<AnnotationElement> ToolDraft::element(AnnotationTool tool, QPointF start, QPointF current,
                                                    const AnnotationStyle& style, const QString& stepLabel,
                                                    bool constrained, bool fromCenter, const QUuid& id)
{
    using Case = AnnotationKindCase;
    const auto make = [&](AnnotationKind kind, Geometry geometry) {
        return std::optional<AnnotationElement>(AnnotationElement{id, std::move(kind), std::move(geometry), style});
    };
    const auto segmentEnd = [&] {
        if (constrained && std::hypot(current.x() - start.x(), current.y() - start.y()) > 0)
            return snappedToAngle(start, current, 30, 2);
        return current;
    };
    switch (tool) {
    case AnnotationTool::arrow: return make(Case::arrow, Geometry::segment(start, segmentEnd()));
    case AnnotationTool::line: return make(Case::line, Geometry::segment(start, segmentEnd()));
    case AnnotationTool::freehand: return make(Case::freehand, Geometry::path({start, current}));
    case AnnotationTool::highlighter: return make(Case::highlighter, Geometry::path({start, current}));
    case AnnotationTool::rectangle:
        return make(Case::rectangle, Geometry::rect(dragRect(start, current, constrained, fromCenter)));
    case AnnotationTool::ellipse:
        return make(Case::ellipse, Geometry::rect(dragRect(start, current, constrained, fromCenter)));
    case AnnotationTool::mosaic:
        return make(Case::mosaic, Geometry::rect(dragRect(start, current, constrained, fromCenter)));
    case AnnotationTool::blur:
        return make(Case::blur, Geometry::rect(dragRect(start, current, constrained, fromCenter)));
    case AnnotationTool::spotlight:
        return make(Case::spotlight, Geometry::rect(dragRect(start, current, constrained, fromCenter)));
    case AnnotationTool::magnifier: {
        const double r = std::max(std::abs(current.x() - start.x()), std::abs(current.y() - start.y()));
        return make(Case::magnifier, Geometry::rect(QRectF(start.x() - r, start.y() - r, 2 * r, 2 * r)));
    }
    case AnnotationTool::stepBadge: return make(AnnotationKind::stepBadge(stepLabel), Geometry::point(start));
    case AnnotationTool::select:
    case AnnotationTool::text:
    case AnnotationTool::watermark:
    case AnnotationTool::crop: break;
    }
    return std::nullopt;
}

QRectF ToolDraft::rect(QPointF a, QPointF b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

QRectF ToolDraft::dragRect(QPointF start, QPointF current, bool constrained, bool fromCenter)
{
    double dx = current.x() - start.x();
    double dy = current.y() - start.y();
    if (constrained) {
        const double side = std::max(std::abs(dx), std::abs(dy));
        dx = side * signOf(dx);
        dy = side * signOf(dy);
    }
    if (fromCenter)
        return QRectF(start.x() - std::abs(dx), start.y() - std::abs(dy), 2 * std::abs(dx), 2 * std::abs(dy));
    const QPointF end(start.x() + dx, start.y() + dy);
    return QRectF(std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::abs(dx), std::abs(dy));
}

QPointF ToolDraft::snappedToAngle(QPointF start, QPointF end, double stepDegrees, double toleranceDegrees)
{
    const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
    if (!(length > 0))
        return end;
    const double step = stepDegrees * std::numbers::pi / 180;
    const double angle = std::atan2(end.y() - start.y(), end.x() - start.x());
    const double snapped = step * std::round(angle / step);
    if (!(std::abs(angle - snapped) <= toleranceDegrees * std::numbers::pi / 180))
        return end;
    return QPointF(start.x() + length * std::cos(snapped), start.y() + length * std::sin(snapped));
}

Geometry ToolDraft::translate(const Geometry& geometry, QSizeF offset)
{
    const QPointF d(offset.width(), offset.height());
    if (const auto* segment = geometry.asSegment())
        return Geometry::segment(segment->from + d, segment->to + d);
    if (const auto* r = geometry.asRect())
        return Geometry::rect(r->rect.translated(d));
    if (const auto* path = geometry.asPath()) {
        QList<QPointF> moved;
        moved.reserve(path->points.size());
        for (const QPointF& point : path->points)
            moved.append(point + d);
        return Geometry::path(std::move(moved));
    }
    return Geometry::point(geometry.asPoint()->point + d);
}

}  // namespace NebrikAnnotation
