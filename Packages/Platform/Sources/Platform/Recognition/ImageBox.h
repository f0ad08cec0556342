#pragma once
// Boxes on an image in the two conventions the program meets: pixel boxes as
// the engines and Qt give them (origin at the top left, y down) and normalised
// boxes as recognition results carry them (0 to 1 of the image's width and
// height, origin at the bottom left, y up). The one place that converts.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace Platform::ImageBox {

// A pixel box of an image of the given size as a normalised box; an empty size
// gives a null box.
QRectF normalized(const QRectF& pixelBox, const QSizeF& imageSize);
// A normalised box as a box in an area of the given size with the origin at its
// top left (the image's pixels, or a view that shows the image scaled).
QRectF toTopLeft(const QRectF& normalizedBox, const QSizeF& areaSize);
// A point of such an area as a normalised point; an empty size gives (0, 0).
QPointF normalizedPoint(const QPointF& topLeftPoint, const QSizeF& areaSize);

}  // namespace Platform::ImageBox
