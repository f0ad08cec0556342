#pragma once
// The hover row of a sticker's chrome, three panels (leading, centre, trailing)
// on one bottom line, and the region in which the pointer counts as hovering
// the sticker and its chrome. Screen points, y up.
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace NebrikShared {

namespace PinnedImageChromeLayout {

struct Frames {
    QRectF leading;
    QRectF center;
    QRectF trailing;
    bool operator==(const Frames&) const = default;
};

// Spread across the sticker with 8 pt gaps when they fit: inside, 8 pt below its
// top, when there is room and the outside is not preferred; 6 pt above it when
// the outside is preferred. Otherwise packed from the left 6 pt above the
// sticker, or centred on it when the packed row would reach past its right edge.
Frames frames(const QRectF& stickerFrame, QSizeF leadingSize, QSizeF centerSize, QSizeF trailingSize,
              bool prefersOutside);

}  // namespace PinnedImageChromeLayout

namespace PinnedImageHoverRegion {
// The union of the sticker's frame and every chrome frame.
QRectF interactionFrame(const QRectF& imageFrame, const QList<QRectF>& controlsFrames);
}  // namespace PinnedImageHoverRegion

}  // namespace NebrikShared
