#pragma once
// Where a sticker's edges and corners are, and what dragging one of them does to
// its frame. Screen points, y up: the top of a rectangle is its maximum y. The
// pointer delta is the pointer's movement since the press (current − start).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared {

namespace PinnedImageResizeHitTester {
// The edge or corner under a point: nothing outside the bounds grown by the
// edge threshold; corners first (one-sided distances, so a point just outside a
// corner is that corner), then the sides by absolute distance.
std::optional<PinnedImageResizeEdge> edge(const QRectF& bounds, QPointF point, double edgeThreshold,
                                          double cornerThreshold);
}  // namespace PinnedImageResizeHitTester

// The dragged edge follows the pointer, width and height apart, each side at
// least the minimum size; the opposite side stays. A side drag leaves the other
// axis as it was, a corner drag rounds all four values.
namespace PinnedImageFreeResizeGeometry {
QRectF frame(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF pointerDelta, QSizeF minSize);
}  // namespace PinnedImageFreeResizeGeometry

// The sticker keeps the aspect of its base size (its size at scale 1) and only
// its scale changes, within minScale...maxScale (maxScale when they cross). A
// corner takes the larger of its two ratios; a base side of 0 or less that the
// edge needs gives minScale. A side drag keeps the opposite side and centres the
// other axis on the start frame; a corner drag keeps the opposite corner.
namespace PinnedImageEdgeResizeGeometry {
double scale(const QRectF& startFrame, PinnedImageResizeEdge edge, QSizeF baseSize, QPointF pointerDelta,
             double minScale, double maxScale);
QRectF frame(const QRectF& startFrame, PinnedImageResizeEdge edge, QSizeF baseSize, QPointF pointerDelta,
             double minScale, double maxScale);
}  // namespace PinnedImageEdgeResizeGeometry

}  // namespace NebrikShared
