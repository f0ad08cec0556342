#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>

namespace NebrikShared::BackdropSampler {

namespace {

constexpr int keyCount = 4096;
constexpr int ringWidth = 3;

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double distance(const RGBAColor& a, const RGBAColor& b)
{
    const double r = a.red - b.red;
    const double g = a.green - b.green;
    const double bl = a.blue - b.blue;
    return std::sqrt(r * r + g * g + bl * bl);
}

// The key with the highest count; the lowest such key on a tie; none when empty.
std::optional<int> commonest(const std::array<qint64, keyCount>& histogram)
{
    std::optional<int> best;
    qint64 bestCount = 0;
    for (int key = 0; key < keyCount; ++key) {
        if (histogram[key] > bestCount) {
            bestCount = histogram[key];
            best = key;
        }
    }
    return best;
}

}  // namespace

RGBAColor keyColor(int key)
{
    const auto cell = [](int value) { return (value * 16 + 8) / 255.0; };
    return {cell((key >> 8) & 0xF), cell((key >> 4) & 0xF), cell(key & 0xF), 1};
}

double luminance(const RGBAColor& color)
{
    return 0.2126 * channel(color.red) + 0.7152 * channel(color.green) + 0.0722 * channel(color.blue);
}

double contrastRatio(const RGBAColor& a, const RGBAColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<Pixels> Pixels::sample(const QImage& image, const QRect& region)
{
    const QRect clipped = region.intersected(image.rect());
    if (clipped.isEmpty())
        return std::nullopt;
    const double scale = std::min(double(maxSampleSide) / std::max(clipped.width(), clipped.height()), 1.0);
    const int width = std::max(1, int(clipped.width() * scale));
    const int height = std::max(1, int(clipped.height() * scale));
    QImage cropped = image.copy(clipped).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (cropped.isNull())
        return std::nullopt;
    if (cropped.width() != width || cropped.height() != height)
        cropped = cropped.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (cropped.isNull() || cropped.format() != QImage::Format_RGBA8888_Premultiplied)
        cropped = cropped.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (cropped.isNull())
        return std::nullopt;
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.bytesPerRow = qsizetype(width) * 4;
    pixels.bytes.resize(pixels.bytesPerRow * height);
    for (int row = 0; row < height; ++row)
        std::copy_n(cropped.constScanLine(row), pixels.bytesPerRow, pixels.bytes.data() + row * pixels.bytesPerRow);
    return pixels;
}

std::optional<QRect> sampleRegion(const QRectF& box, const QSize& imageSize)
{
    const QRectF grown = box.normalized().adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth);
    const QRectF clipped = grown.intersected(QRectF(0, 0, imageSize.width(), imageSize.height()));
    if (clipped.isEmpty())
        return std::nullopt;
    const int left = int(std::floor(clipped.left()));
    const int top = int(std::floor(clipped.top()));
    const int right = int(std::ceil(clipped.right()));
    const int bottom = int(std::ceil(clipped.bottom()));
    if (right - left < 2 || bottom - top < 2)
        return std::nullopt;
    return QRect(left, top, right - left, bottom - top);
}

Colors colors(const QImage& image, const QRectF& box)
{
    const std::optional<QRect> region = sampleRegion(box, image.size());
    if (!region)
        return {};
    const std::optional<Pixels> pixels = Pixels::sample(image, *region);
    if (!pixels)
        return {};

    // The box in sample space, rows counted from the region's top as the
    // sample holds them, shrunk by one sample pixel so edge blending counts
    // as ring.
    const QRectF box0 = box.normalized().intersected(QRectF(0, 0, image.width(), image.height()));
    const double sx = double(pixels->width) / region->width();
    const double sy = double(pixels->height) / region->height();
    const QRectF inner = QRectF((box0.left() - region->left()) * sx, (box0.top() - region->top()) * sy,
                                box0.width() * sx, box0.height() * sy)
                             .adjusted(1, 1, -1, -1);

    std::array<qint64, keyCount> ring{};
    std::array<qint64, keyCount> inside{};
    qint64 insideTotal = 0;
    qint64 ringTotal = 0;
    for (int row = 0; row < pixels->height; ++row) {
        const auto* line = reinterpret_cast<const uchar*>(pixels->bytes.constData() + row * pixels->bytesPerRow);
        for (int x = 0; x < pixels->width; ++x) {
            const uchar* p = line + x * 4;
            const int key = ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[2] >> 4);
            const double px = x + 0.5;
            const double py = row + 0.5;
            const bool isInside = inner.width() > 0 && inner.height() > 0 && px >= inner.left() && px < inner.right() &&
                                  py >= inner.top() && py < inner.bottom();
            if (isInside) {
                ++inside[key];
                ++insideTotal;
            } else {
                ++ring[key];
                ++ringTotal;
            }
        }
    }

    int backdropKey = 0xFFF;
    if (ringTotal > 0)
        backdropKey = *commonest(ring);
    else if (insideTotal > 0)
        backdropKey = *commonest(inside);
    Colors result;
    result.backdrop = keyColor(backdropKey);

    const qint64 minimumCount = std::max<qint64>(2, qint64(insideTotal * 0.03));
    std::optional<int> candidate;
    double farthest = -1;
    for (int key = 0; key < keyCount; ++key) {
        if (inside[key] < minimumCount || key == backdropKey)
            continue;
        const double d = distance(keyColor(key), result.backdrop);
        if (d > farthest) {
            farthest = d;
            candidate = key;
        }
    }
    if (candidate && contrastRatio(keyColor(*candidate), result.backdrop) >= 4.5)
        result.foreground = keyColor(*candidate);
    else
        result.foreground = luminance(result.backdrop) <= 0.5 ? RGBAColor::whiteColor() : RGBAColor::blackColor();
    return result;
}

QList<Colors> unified(const QList<Colors>& entries, double tolerance)
{
    if (entries.size() < 2)
        return entries;
    qsizetype dominant = 0;
    qsizetype dominantCount = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        qsizetype count = 0;
        for (const Colors& other : entries)
            count += distance(other.backdrop, entries[i].backdrop) <= tolerance ? 1 : 0;
        if (count > dominantCount) {
            dominantCount = count;
            dominant = i;
        }
    }
    QList<Colors> result = entries;
    for (Colors& entry : result) {
        if (distance(entry.backdrop, entries[dominant].backdrop) <= tolerance)
            entry = entries[dominant];
    }
    return result;
}

}  // namespace NebrikShared::BackdropSampler
