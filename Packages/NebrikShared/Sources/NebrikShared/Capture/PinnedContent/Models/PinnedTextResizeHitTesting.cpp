#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextResizeHitTesting.h"

#include <cmath>

namespace NebrikShared {

std::optional<PinnedImageResizeEdge> PinnedTextScrollResizeHitTester::edge(const QRectF& bounds, QPointF point,
                                                                           bool isFlipped, double standardThreshold,
                                                                           double trailingThreshold,
                                                                           double cornerThreshold)
{
    const double minX = bounds.x();
    const double maxX = bounds.x() + bounds.width();
    const double minY = bounds.y();
    const double maxY = bounds.y() + bounds.height();
    // Half-open, as the platform's rectangles contain points.
    if (!(point.x() >= minX && point.x() < maxX && point.y() >= minY && point.y() < maxY))
        return std::nullopt;
    const double left = point.x() - minX;
    const double right = maxX - point.x();
    const double top = isFlipped ? point.y() - minY : maxY - point.y();
    const double bottom = isFlipped ? maxY - point.y() : point.y() - minY;
    if (right <= cornerThreshold && bottom <= cornerThreshold)
        return PinnedImageResizeEdge::bottomRight;
    if (left <= standardThreshold)
        return PinnedImageResizeEdge::left;
    if (right <= trailingThreshold)
        return PinnedImageResizeEdge::right;
    if (top <= standardThreshold)
        return PinnedImageResizeEdge::top;
    if (bottom <= standardThreshold)
        return PinnedImageResizeEdge::bottom;
    return std::nullopt;
}

std::optional<PinnedImageResizeEdge> PinnedTextResizeEdgeHitTester::edge(const QRectF& windowFrame, QPointF screenPoint,
                                                                         double threshold)
{
    const double minX = windowFrame.x();
    const double maxX = windowFrame.x() + windowFrame.width();
    const double minY = windowFrame.y();
    const double maxY = windowFrame.y() + windowFrame.height();
    const double x = screenPoint.x();
    const double y = screenPoint.y();
    if (!(x >= minX - threshold && x < maxX + threshold && y >= minY - threshold && y < maxY + threshold))
        return std::nullopt;
    if (std::abs(x - minX) <= threshold)
        return PinnedImageResizeEdge::left;
    if (std::abs(x - maxX) <= threshold)
        return PinnedImageResizeEdge::right;
    if (std::abs(y - maxY) <= threshold)
        return PinnedImageResizeEdge::top;
    if (std::abs(y - minY) <= threshold)
        return PinnedImageResizeEdge::bottom;
    return std::nullopt;
}

}  // namespace NebrikShared
