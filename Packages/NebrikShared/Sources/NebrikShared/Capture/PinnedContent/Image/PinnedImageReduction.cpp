#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageReduction.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NebrikShared::PinnedImageReduction {

QImage shrunkByBlocks(const QImage& input, int k)
{
    QImage source = input;
    const QImage::Format format = source.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool premultiply = source.format() == QImage::Format_ARGB32;
    const int width = source.width() / k;
    const int height = source.height() / k;
    if (width < 1 || height < 1)
        return input;
    QImage result(width, height,
                  source.format() == QImage::Format_RGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    std::vector<quint32> sums(size_t(width) * 4);
    const quint32 count = quint32(k) * quint32(k);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < k; ++dy) {
            const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y * k + dy));
            for (int x = 0; x < width; ++x) {
                quint32* sum = &sums[size_t(x) * 4];
                for (int dx = 0; dx < k; ++dx) {
                    const QRgb pixel = premultiply ? qPremultiply(row[x * k + dx]) : row[x * k + dx];
                    sum[0] += qAlpha(pixel);
                    sum[1] += qRed(pixel);
                    sum[2] += qGreen(pixel);
                    sum[3] += qBlue(pixel);
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32* sum = &sums[size_t(x) * 4];
            out[x] = qRgba(int(sum[1] / count), int(sum[2] / count), int(sum[3] / count), int(sum[0] / count));
        }
    }
    return result;
}

QImage shrunk(const QImage& image, QSize target)
{
    if (image.isNull() || target.width() < 1 || target.height() < 1 || image.size() == target)
        return image;
    QImage result = image;
    const int block = std::min(image.width() / target.width(), image.height() / target.height());
    if (block >= 2)
        result = shrunkByBlocks(result, block);
    if (result.size() != target)
        result = result.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

}  // namespace NebrikShared::PinnedImageReduction
