#include "NebrikShared/Capture/Screenshot/WindowImageTrimmer.h"

#include <algorithm>

namespace NebrikShared::WindowImageTrimmer {

namespace {

constexpr int opaqueAbove = 26;

}  // namespace

int searchDepth(int length)
{
    const int limit = std::min(160, length);
    int searched = 0;
    while (searched < limit)
        searched += std::min(64, length - searched);
    return searched;
}

std::optional<TrimmedWindowImage> trimmedToOpaqueContent(const QImage& source)
{
    if (source.isNull() || !source.hasAlphaChannel())
        return std::nullopt;
    const int width = source.width();
    const int height = source.height();
    if (width < 1 || height < 1)
        return std::nullopt;
    const QImage image =
        source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_ARGB32_Premultiplied
            ? source
            : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto opaque = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) > opaqueAbove;
    };
    const int rows = searchDepth(height);
    const int columns = searchDepth(width);

    std::optional<int> top, bottom, left, right;
    for (int y = 0; y < rows && !top; ++y)
        for (int x = 0; x < width; ++x)
            if (opaque(x, y)) {
                top = y;
                break;
            }
    for (int y = height - 1; y >= height - rows && !bottom; --y)
        for (int x = 0; x < width; ++x)
            if (opaque(x, y)) {
                bottom = y;
                break;
            }
    if (!top || !bottom || *bottom < *top)
        return std::nullopt;
    for (int x = 0; x < columns && !left; ++x)
        for (int y = *top; y <= *bottom; ++y)
            if (opaque(x, y)) {
                left = x;
                break;
            }
    for (int x = width - 1; x >= width - columns && !right; --x)
        for (int y = *top; y <= *bottom; ++y)
            if (opaque(x, y)) {
                right = x;
                break;
            }
    if (!left || !right || *right < *left)
        return std::nullopt;
    const QRect box(*left, *top, *right - *left + 1, *bottom - *top + 1);
    if (box.width() >= width && box.height() >= height)
        return std::nullopt;
    return TrimmedWindowImage{source.copy(box), box};
}

QHash<uint32_t, TrimmedWindowImage> trims(const QHash<uint32_t, QImage>& images)
{
    QHash<uint32_t, TrimmedWindowImage> result;
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        if (auto trimmed = trimmedToOpaqueContent(it.value()))
            result.insert(it.key(), *trimmed);
    return result;
}

}  // namespace NebrikShared::WindowImageTrimmer
