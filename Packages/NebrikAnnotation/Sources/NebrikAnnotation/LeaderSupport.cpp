#include "NebrikAnnotation/LeaderSupport.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/SegmentCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikAnnotation::LeaderSupport {

bool supportsLeader(const AnnotationKind& kind)
{
    return kind.is(AnnotationKindCase::text) || kind.is(AnnotationKindCase::stepBadge);
}

std::optional<QPointF> tip(const AnnotationElement& element)
{
    return element.style.leaderTip;
}

QRectF bodyRect(const AnnotationElement& element)
{
    const Geometry::Point* point = element.geometry.asPoint();
    if (element.kind.is(AnnotationKindCase::text)) {
        if (!point)
            return {0, 0, 0, 0};
        const QSizeF size =
            ElementBounds::textSize(element.kind.string() ? *element.kind.string() : QString(), element.style.fontSize);
        return {point->point, size};
    }
    if (element.kind.is(AnnotationKindCase::stepBadge)) {
        if (!point)
            return {0, 0, 0, 0};
        const double r = std::max(element.style.fontSize, 12.0);
        return {point->point.x() - r, point->point.y() - r, 2 * r, 2 * r};
    }
    return element.geometry.boundingBox();
}

QPointF center(const AnnotationElement& element)
{
    return bodyRect(element).center();
}

QList<QPointF> exitSamples(QPointF center, QPointF tip, const AnnotationStyle& style)
{
    if (!style.midPoints || style.midPoints->isEmpty())
        return SegmentCurve::samples(center, SegmentCurve::control(center, tip, style.curvature), tip, 48);
    QList<QPointF> through;
    through.reserve(style.midPoints->size() + 2);
    through.append(center);
    through.append(*style.midPoints);
    through.append(tip);
    return SegmentCurve::splineSamples(through, 12);
}

std::optional<QPointF> leaderStart(const AnnotationElement& element)
{
    const std::optional<QPointF> leaderTip = element.style.leaderTip;
    if (!leaderTip)
        return std::nullopt;
    const QPointF c = center(element);
    const QList<QPointF> samples = exitSamples(c, *leaderTip, element.style);
    const double fontSize = element.style.fontSize;
    if (element.kind.is(AnnotationKindCase::stepBadge)) {
        const double r = std::max(fontSize, 12.0);
        for (const QPointF& sample : samples) {
            if (std::hypot(sample.x() - c.x(), sample.y() - c.y()) > r)
                return sample;
        }
        return std::nullopt;
    }
    if (element.kind.is(AnnotationKindCase::text)) {
        const double grow = fontSize / 5;
        const QRectF exitBox = bodyRect(element).adjusted(-grow, -grow, grow, grow);
        const double d = element.style.rotation.value_or(0);
        const double theta = -d * std::numbers::pi / 180;
        const double cosT = std::cos(theta), sinT = std::sin(theta);
        for (const QPointF& sample : samples) {
            QPointF tested = sample;
            if (d != 0) {
                const double dx = sample.x() - c.x(), dy = sample.y() - c.y();
                tested = QPointF(c.x() + dx * cosT - dy * sinT, c.y() + dx * sinT + dy * cosT);
            }
            // Half-open, as rectangle containment is everywhere in the editing maths.
            const bool inside = tested.x() >= exitBox.left() && tested.x() < exitBox.right() &&
                                tested.y() >= exitBox.top() && tested.y() < exitBox.bottom();
            if (!inside)
                return sample;
        }
        return std::nullopt;
    }
    return c;
}

QPointF visibleStartOrCenter(const AnnotationElement& element)
{
    return leaderStart(element).value_or(center(element));
}

}  // namespace NebrikAnnotation::LeaderSupport
