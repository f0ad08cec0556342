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

// The source index of each of `count` samples across `length` pixels: every
// pixel when none are left out, else evenly spread with both ends kept.
QList<int> spread(int length, int count)
{
    QList<int> indices;
    indices.reserve(count);
    for (int i = 0; i < count; ++i)
        indices.append(count == length ? i
                       : count == 1    ? length / 2
                                       : int(std::lround(double(i) * (length - 1) / (count - 1))));
    return indices;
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
    const double area = double(clipped.width()) * clipped.height();
    const double scale = std::min(std::sqrt(double(maxSamplePixels) / area), 1.0);
    const auto side = [scale](int length) { return std::clamp(int(length * scale), std::min(length, 3), length); };
    int width = side(clipped.width());
    int height = side(clipped.height());
    // A side raised to its least gives the pixels back along the other.
    if (qint64(width) * height > maxSamplePixels) {
        if (width > height)
            width = std::max(std::min(clipped.width(), 3), int(maxSamplePixels / height));
        else
            height = std::max(std::min(clipped.height(), 3), int(maxSamplePixels / width));
    }
    const QImage cropped = image.copy(clipped).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (cropped.isNull())
        return std::nullopt;
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.bytesPerRow = qsizetype(width) * 4;
    pixels.bytes.resize(pixels.bytesPerRow * height);
    const QList<int> columns = spread(clipped.width(), width);
    const QList<int> rows = spread(clipped.height(), height);
    for (int row = 0; row < height; ++row) {
        const uchar* source = cropped.constScanLine(rows[row]);
        char* target = pixels.bytes.data() + row * pixels.bytesPerRow;
        for (int column = 0; column < width; ++column)
            std::copy_n(source + columns[column] * 4, 4, target + column * 4);
    }
    for (int column : columns)
        pixels.sourceColumns.append(clipped.left() + column);
    for (int row : rows)
        pixels.sourceRows.append(clipped.top() + row);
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

    // Shrunk by one pixel, so that the blended edge of a stroke that touches
    // the box counts as ring.
    const QRectF inner =
        box.normalized().intersected(QRectF(0, 0, image.width(), image.height())).adjusted(1, 1, -1, -1);
    const bool hasInside = inner.width() > 0 && inner.height() > 0;

    std::array<qint64, keyCount> ring{};
    std::array<qint64, keyCount> inside{};
    qint64 insideTotal = 0;
    qint64 ringTotal = 0;
    for (int row = 0; row < pixels->height; ++row) {
        const auto* line = reinterpret_cast<const uchar*>(pixels->bytes.constData() + row * pixels->bytesPerRow);
        const double py = pixels->sourceRows[row] + 0.5;
        for (int x = 0; x < pixels->width; ++x) {
            const uchar* p = line + x * 4;
            const int key = ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[2] >> 4);
            const double px = pixels->sourceColumns[x] + 0.5;
            const bool isInside =
                hasInside && px >= inner.left() && px < inner.right() && py >= inner.top() && py < inner.bottom();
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
