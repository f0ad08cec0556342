#pragma once
// The soft shadow a sticker casts under a compositor, as a picture to lay
// around the sticker: black, blurred by the shadow's radius, falling a little
// downwards, at the shadow's opacity, and clear where the sticker itself lies
// (its rounded rectangle), so a translucent sticker shows no dark plate
// through itself. Pure drawing, any thread.
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace NebrikShared::PinnedStickerShadowPicture {

// The shadow's look in points: blur radius, downward offset, opacity.
inline constexpr double blurRadius = 10;
inline constexpr double downwardOffset = 4;

struct Picture {
    // Premultiplied ARGB, device pixels: the sticker's size plus the margins.
    QImage image;
    // Room the shadow takes around the sticker on each side.
    QMargins margins;
    // Inside the sticker, clear of its rounded corners: nothing is drawn there.
    QRect clear;
};

// The room around a sticker at this device pixel ratio.
QMargins margins(double devicePixelRatio);
// For a sticker of `size` device pixels; an empty size gives no picture.
Picture make(QSize size, double devicePixelRatio, double cornerRadius);

}  // namespace NebrikShared::PinnedStickerShadowPicture
