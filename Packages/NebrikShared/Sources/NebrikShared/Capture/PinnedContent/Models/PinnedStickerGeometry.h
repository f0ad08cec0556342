#pragma once
// The geometry of zooming a sticker: keeping the point under the pointer still,
// moving a frame back into the visible area, and showing a part (a viewport) of
// a zoomed sticker that is larger than a window may be. Screen points, origin at
// the bottom left, y up; computed origins are rounded to whole points, halves
// away from zero.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared {

namespace PinnedStickerScaleGeometry {
// The frame of the new size that keeps the anchor at the same place relative to
// the frame; the old frame's centre when the anchor lies outside it. A new size
// that is not finite leaves the old frame as it is.
QRectF frameKeepingAnchor(QPointF anchorScreen, const QRectF& oldFrame, QSizeF newSize);
// The frame moved the least distance that puts it inside the container, or that
// makes it cover the container where it is larger. Non-finite input is returned
// unchanged.
QRectF frameShifted(const QRectF& container, const QRectF& frame);
}  // namespace PinnedStickerScaleGeometry

namespace PinnedStickerViewportGeometry {
// The window is more than half a point smaller than the virtual size.
bool isCropped(QSizeF virtualSize, QSizeF windowSize);
// The virtual frame after a change of scale by scaleRatio, keeping the anchor
// (the old window frame's centre when the anchor is outside it) still. A
// non-finite ratio or size leaves the origin where it was.
QRectF virtualFrameKeepingAnchor(QPointF anchorScreen, const QRectF& oldWindowFrame, QPointF oldVirtualOrigin,
                                 double scaleRatio, QSizeF newVirtualSize);
// The virtual frame itself when it fits maxLength (or without a screen), else its
// part on the screen, at least 1 × 1 point.
QRectF windowFrame(const QRectF& virtualFrame, const std::optional<QRectF>& screen, double maxLength);
}  // namespace PinnedStickerViewportGeometry

}  // namespace NebrikShared
