#pragma once
// Which edge of a text sticker a point grabs for resizing: inside its scroll view
// (the bottom-right corner and four edges, the right edge only very close so
// that the scroll bar stays usable) and in screen space around its window (four
// edges, never a corner).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextMetrics.h"

#include <QPointF>
#include <QRectF>
#include <optional>

namespace NebrikShared {

namespace PinnedTextScrollResizeHitTester {
// In the view's own coordinates; `isFlipped` when its y axis points down.
std::optional<PinnedImageResizeEdge> edge(const QRectF& bounds, QPointF point, bool isFlipped,
                                          double standardThreshold = PinnedTextScrollResizeMetrics::standardThreshold,
                                          double trailingThreshold = PinnedTextScrollResizeMetrics::trailingThreshold,
                                          double cornerThreshold = PinnedTextScrollResizeMetrics::cornerThreshold);
}  // namespace PinnedTextScrollResizeHitTester

namespace PinnedTextResizeEdgeHitTester {
// Screen space, y up. Near a corner the left or right edge wins.
std::optional<PinnedImageResizeEdge> edge(const QRectF& windowFrame, QPointF screenPoint, double threshold);
}  // namespace PinnedTextResizeEdgeHitTester

}  // namespace NebrikShared
