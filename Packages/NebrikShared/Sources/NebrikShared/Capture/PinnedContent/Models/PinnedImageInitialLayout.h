#pragma once
// The first frame and scale of a new image sticker: the image's pixel size, in
// points for a screen's scale factor, fitted into the screen's visible area
// without being enlarged and centred in it. Screen points, y up.
#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace NebrikShared {

namespace PinnedImagePixelSize {
// The picture's own size in pixels: the bitmap's; for a picture decoded with
// fewer pixels than it has (its device pixel ratio below 1, its natural size
// kept as its device-independent size) that natural size, so that the real
// size is the picture's and not the reduced copy's; for an empty image its
// device-independent size. Each side at least 1.
QSizeF of(const QImage& image);
}  // namespace PinnedImagePixelSize

namespace PinnedImageReferenceSize {
// A scale factor that is not a positive finite number counts as 1.
QSizeF inPoints(QSizeF pixelSize, double backingScaleFactor);
}  // namespace PinnedImageReferenceSize

struct PinnedImageInitialLayout {
    QRectF frame;
    // Points of the sticker per point of the reference size, at most 1.
    double scale = 1;

    // Sides below 1 (or not finite) count as 1.
    static PinnedImageInitialLayout fit(QSizeF originalSize, const QRectF& visibleFrame);
};

}  // namespace NebrikShared
