#pragma once
// Which part of the camera picture the bubble shows: the crop for the bubble's
// aspect (height over width), zoom (1…2.5) and pan (−1…1 per axis, 0 centred),
// how far the crop can move, the pixel size to render and how a drag inside the
// bubble moves the pan. Source sizes and crops are in pixels with y up (the
// bottom row is y 0), as the bubble's points are; a renderer that walks rows
// top down flips the crop. Pure and allocation-free; any thread.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace NebrikShared::RecordingCameraFraming {

// Empty for an empty source or a non-positive aspect.
QRectF cropRect(QSizeF source, double targetAspect, double zoom, QPointF pan);
QSizeF freedom(QSizeF source, double targetAspect, double zoom);
QSizeF targetPixelSize(QSizeF content, double fallbackSide, double aspect, double scale);
// The picture follows the pointer; mirrored pictures turn the x direction.
QPointF pannedBy(QSizeF movement, QPointF pan, QSizeF source, double targetAspect, double zoom, QSizeF bubble,
                 bool mirrored);

}  // namespace NebrikShared::RecordingCameraFraming
