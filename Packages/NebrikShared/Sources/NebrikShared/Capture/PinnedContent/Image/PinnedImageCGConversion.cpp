#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageCGConversion.h"

#include <QTransform>

namespace NebrikShared::PinnedImageCGConversion {

std::optional<QImage> cgImage(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage bitmap = image;
    bitmap.setDevicePixelRatio(1.0);
    return bitmap;
}

QImage transformed(const QImage& image, int quarterTurns, bool flipHorizontal, bool flipVertical)
{
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0 && !flipHorizontal && !flipVertical)
        return image;
    if (image.width() < 1 || image.height() < 1)
        return image;
    // Image rows run downwards, so a positive angle turns clockwise on screen;
    // multiples of 90 degrees move pixels exactly.
    QImage result = turns == 0 ? image : image.transformed(QTransform().rotate(90.0 * turns));
    if (flipHorizontal || flipVertical)
        result = result.mirrored(flipHorizontal, flipVertical);
    return result.isNull() ? image : result;
}

}  // namespace NebrikShared::PinnedImageCGConversion
