#pragma once
// A sticker's image as a plain bitmap, and that bitmap turned and mirrored as the
// sticker shows it, so that editing starts from what the person sees.
#include <QImage>
#include <optional>

namespace NebrikShared::PinnedImageCGConversion {

// The image's bitmap with a device pixel ratio of 1; nothing for a null image.
std::optional<QImage> cgImage(const QImage& image);

// The image turned clockwise by the quarter turns (taken modulo 4, so -1 is
// three turns) and then mirrored left-right and top-bottom as asked. No turn and
// no flip, or an empty image, give the image itself.
QImage transformed(const QImage& image, int quarterTurns, bool flipHorizontal, bool flipVertical);

}  // namespace NebrikShared::PinnedImageCGConversion
