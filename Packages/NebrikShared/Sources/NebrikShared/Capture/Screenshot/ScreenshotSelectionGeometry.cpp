#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include "NebrikAnnotation/ToolDraft.h"
#include "NebrikShared/Capture/Annotation/RegionSelectionChrome.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::ScreenshotSelectionGeometry {

using NebrikAnnotation::RectHandle;

std::optional<QRectF> liveSelection(QPointF start, QPointF current, const QRectF& bounds, bool constrained,
                                    bool fromCenter)
{
    const QRectF drag = NebrikAnnotation::ToolDraft::dragRect(start, current, constrained, fromCenter);
    const QRectF cut = drag.intersected(bounds);
    if (cut.width() < minimumSide || cut.height() < minimumSide)
        return std::nullopt;
    return cut;
}

QPointF snappedPoint(QPointF point, const QList<QRectF>& candidates)
{
    double x = point.x(), y = point.y();
    double bestX = snapDistance, bestY = snapDistance;
    for (const QRectF& c : candidates) {
        for (const double edge : {c.left(), c.right()})
            if (const double d = std::abs(edge - point.x()); d < bestX) {
                bestX = d;
                x = edge;
            }
        for (const double edge : {c.top(), c.bottom()})
            if (const double d = std::abs(edge - point.y()); d < bestY) {
                bestY = d;
                y = edge;
            }
    }
    return {x, y};
}

QRectF snapToPixels(const QRectF& rect, double scale)
{
    if (!(scale > 0))
        return rect;
    // std::round rounds halves away from zero.
    const auto snap = [scale](double v) { return std::round(v * scale) / scale; };
    const double x0 = snap(rect.left()), y0 = snap(rect.top()), x1 = snap(rect.right()), y1 = snap(rect.bottom());
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

QRectF clampToBounds(const QRectF& rect, const QSizeF& bounds)
{
    const double x = std::clamp(rect.x(), 0.0, std::max(0.0, bounds.width() - rect.width()));
    const double y = std::clamp(rect.y(), 0.0, std::max(0.0, bounds.height() - rect.height()));
    return QRectF(x, y, rect.width(), rect.height());
}

QRectF redrawArea(const QRectF& rect)
{
    return rect.adjusted(-redrawMargin, -redrawMargin, redrawMargin, redrawMargin);
}

QPointF removeBadgeCentre(const QRectF& frame, const QSizeF& view)
{
    const double inset = removeBadgeInset;
    return {std::min(std::max(frame.left() + inset, inset), view.width() - inset),
            std::min(std::max(frame.bottom() - inset, inset), view.height() - inset)};
}

std::optional<int> removeBadgeHit(const QList<QRectF>& frames, const QSizeF& view, QPointF point)
{
    for (int i = 0; i < frames.size(); ++i) {
        const QPointF c = removeBadgeCentre(frames[i], view);
        if (std::hypot(c.x() - point.x(), c.y() - point.y()) <= removeBadgeHitRadius)
            return i;
    }
    return std::nullopt;
}

QPointF radiusGripCentre(const QRectF& region, double cornerRadius)
{
    const double d = std::min(std::min(region.width(), region.height()) / 2,
                              std::max(cornerRadius, PinnedImageCropChrome::gripMinimumInset));
    return {region.left() + d, region.bottom() - d};
}

bool radiusGripHit(const QRectF& region, double cornerRadius, QPointF point)
{
    const QPointF c = radiusGripCentre(region, cornerRadius);
    return std::abs(c.x() - point.x()) <= PinnedImageCropChrome::gripHalfSize &&
           std::abs(c.y() - point.y()) <= PinnedImageCropChrome::gripHalfSize;
}

double draggedRadius(const QRectF& region, double r0, QPointF grip, QPointF point)
{
    const double d = std::min(point.x() - grip.x(), grip.y() - point.y());
    const double limit = std::max(0.0, std::min(region.width(), region.height()) / 2);
    return std::clamp(d + r0, 0.0, limit);
}

RectHandle mirroredHandle(RectHandle handle)
{
    switch (handle) {
    case RectHandle::topLeft: return RectHandle::bottomLeft;
    case RectHandle::bottomLeft: return RectHandle::topLeft;
    case RectHandle::top: return RectHandle::bottom;
    case RectHandle::bottom: return RectHandle::top;
    case RectHandle::topRight: return RectHandle::bottomRight;
    case RectHandle::bottomRight: return RectHandle::topRight;
    case RectHandle::left:
    case RectHandle::right: break;
    }
    return handle;
}

std::optional<RectHandle> regionHandleHit(const QRectF& region, QPointF point)
{
    return RegionSelectionChrome::handleHit(region, point, handleTolerance, handleLeg, handleInnerTolerance);
}

}  // namespace NebrikShared::ScreenshotSelectionGeometry
