#include "NebrikMedia/GIFColorQuantizer.h"

#include "NebrikMedia/MedianCut.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>

namespace NebrikMedia {

namespace {

// The image drawn onto transparent black as premultiplied ARGB (BGRA in memory).
std::optional<QImage> bgraImage(const QImage& source)
{
    if (source.isNull() || source.width() < 1 || source.height() < 1)
        return std::nullopt;
    QImage canvas(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, source);
    painter.end();
    return canvas;
}

uint32_t cellOf(uint32_t colour)
{
    return ((colour >> 19) & 31) << 10 | ((colour >> 11) & 31) << 5 | ((colour >> 3) & 31);
}

}  // namespace

GIFColorQuantizer::GIFColorQuantizer(const QList<uint32_t>& palette) : m_palette(palette.mid(0, 256))
{
    for (uint32_t colour : m_palette) {
        m_reds.push_back(float((colour >> 16) & 255u));
        m_greens.push_back(float((colour >> 8) & 255u));
        m_blues.push_back(float(colour & 255u));
    }
    for (qsizetype i = 0; i < m_palette.size(); ++i)
        m_exact.emplace_back(m_palette[i] & 0xFFFFFFu, uint8_t(i));
    // Sorted by colour, the lowest index first among equal colours; only that one is kept.
    std::stable_sort(m_exact.begin(), m_exact.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_exact.erase(std::unique(m_exact.begin(), m_exact.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  m_exact.end());
    for (const auto& [colour, index] : m_exact) {
        const uint32_t cell = cellOf(colour);
        m_exactCells[cell >> 6] |= uint64_t(1) << (cell & 63);
    }
    if (m_palette.isEmpty())
        return;
    for (int cell = 0; cell < 32768; ++cell) {
        const float r = float(((cell >> 10) & 31) * 8 + 4);
        const float g = float(((cell >> 5) & 31) * 8 + 4);
        const float b = float((cell & 31) * 8 + 4);
        float best = std::numeric_limits<float>::max();
        uint8_t winner = 0;
        for (size_t j = 0; j < m_reds.size(); ++j) {
            const float dr = m_reds[j] - r;
            const float dg = m_greens[j] - g;
            const float db = m_blues[j] - b;
            const float distance = dr * dr + dg * dg + db * db;
            // Only a strictly nearer entry replaces: the lowest index wins ties.
            if (distance < best) {
                best = distance;
                winner = uint8_t(j);
            }
        }
        m_nearest[size_t(cell)] = winner;
    }
}

GIFColorQuantizer GIFColorQuantizer::sampling(const QList<uint32_t>& samples, int maxColors)
{
    return GIFColorQuantizer(MedianCut::palette(samples, maxColors));
}

QList<uint32_t> GIFColorQuantizer::samplePixels(const QImage& image, int maxSamples)
{
    const std::optional<QImage> canvas = bgraImage(image);
    if (!canvas || maxSamples < 1)
        return {};
    const qsizetype width = canvas->width();
    const qsizetype total = width * canvas->height();
    const qsizetype step = std::max<qsizetype>(total / maxSamples, 1);
    QList<uint32_t> samples;
    samples.reserve((total + step - 1) / step);
    for (qsizetype position = 0; position < total; position += step) {
        const uchar* pixel = canvas->constScanLine(int(position / width)) + (position % width) * 4;
        samples.append(uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | uint32_t(pixel[0]));
    }
    return samples;
}

void GIFColorQuantizer::ditherInPlace(uint8_t* bgra, qsizetype size, int width, int height, uint8_t* indices) const
{
    if (width < 1 || height < 1 || m_palette.isEmpty() || size / 4 / qsizetype(width) < qsizetype(height))
        return;
    // The error each pixel of the current row has from the row above, and the
    // one being gathered for the next row: blue, green, red per pixel. The
    // error towards the right neighbour and the two cells of the next row that
    // still take additions stay in registers; every cell gets its additions in
    // the order in which the pixels are visited, so the sums are those of
    // plain error rows.
    std::vector<float> current(size_t(width) * 3, 0.0f);
    std::vector<float> next(size_t(width) * 3, 0.0f);
    const float* const reds = m_reds.data();
    const float* const greens = m_greens.data();
    const float* const blues = m_blues.data();
    const uint8_t* const nearest = m_nearest.data();
    const auto clamp = [](float v) { return v <= 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v); };
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = bgra + qsizetype(y) * width * 4;
        const float* above = current.data();
        float* below = next.data();
        float rightB = 0, rightG = 0, rightR = 0;
        // The next row's cells below this pixel and below its right neighbour.
        float hereB = 0, hereG = 0, hereR = 0;
        float afterB = 0, afterG = 0, afterR = 0;
        for (int x = 0; x < width; ++x, pixel += 4, above += 3) {
            const float b = clamp(float(pixel[0]) + (above[0] + rightB));
            const float g = clamp(float(pixel[1]) + (above[1] + rightG));
            const float r = clamp(float(pixel[2]) + (above[2] + rightR));
            const uint8_t p = nearest[(int(r) >> 3) << 10 | (int(g) >> 3) << 5 | (int(b) >> 3)];
            if (indices)
                *indices++ = p;
            const float eb = b - blues[p];
            const float eg = g - greens[p];
            const float er = r - reds[p];
            pixel[0] = uint8_t(blues[p]);
            pixel[1] = uint8_t(greens[p]);
            pixel[2] = uint8_t(reds[p]);
            pixel[3] = 255;
            rightB = eb * (7.0f / 16.0f);
            rightG = eg * (7.0f / 16.0f);
            rightR = er * (7.0f / 16.0f);
            // Below left is complete now; below takes its second share, below right its first.
            if (x > 0) {
                below[(x - 1) * 3 + 0] = hereB + eb * (3.0f / 16.0f);
                below[(x - 1) * 3 + 1] = hereG + eg * (3.0f / 16.0f);
                below[(x - 1) * 3 + 2] = hereR + er * (3.0f / 16.0f);
            }
            hereB = afterB + eb * (5.0f / 16.0f);
            hereG = afterG + eg * (5.0f / 16.0f);
            hereR = afterR + er * (5.0f / 16.0f);
            afterB = eb * (1.0f / 16.0f);
            afterG = eg * (1.0f / 16.0f);
            afterR = er * (1.0f / 16.0f);
        }
        below[(width - 1) * 3 + 0] = hereB;
        below[(width - 1) * 3 + 1] = hereG;
        below[(width - 1) * 3 + 2] = hereR;
        std::swap(current, next);
    }
}

std::optional<uint8_t> GIFColorQuantizer::exactIndex(uint32_t colour) const
{
    colour &= 0xFFFFFFu;
    const uint32_t cell = cellOf(colour);
    if (!(m_exactCells[cell >> 6] >> (cell & 63) & 1))
        return std::nullopt;
    const auto at = std::lower_bound(m_exact.cbegin(), m_exact.cend(), colour,
                                     [](const auto& entry, uint32_t value) { return entry.first < value; });
    if (at == m_exact.cend() || at->first != colour)
        return std::nullopt;
    return at->second;
}

void GIFColorQuantizer::mapFrame(const uint8_t* bgra, const uint8_t* previous, int width, int height, uint8_t* indices,
                                 uint8_t unchanged) const
{
    if (width < 1 || height < 1 || m_palette.isEmpty())
        return;
    // Error rows with a guard pixel at each end: blue, green, red per pixel.
    const size_t rowFloats = size_t(width + 2) * 3;
    std::vector<float> current(rowFloats, 0.0f);
    std::vector<float> next(rowFloats, 0.0f);
    const auto clamp = [](float v) { return v <= 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v); };
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = bgra + qsizetype(y) * width * 4;
        const uint8_t* before = previous ? previous + qsizetype(y) * width * 4 : nullptr;
        uint8_t* out = indices + qsizetype(y) * width;
        float* here = current.data() + 3;
        float* below = next.data() + 3;
        for (int x = 0; x < width; ++x, pixel += 4) {
            if (before && std::memcmp(pixel, before + qsizetype(x) * 4, 3) == 0) {
                out[x] = unchanged;
                continue;
            }
            if (const auto exact = exactIndex(uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0])) {
                out[x] = *exact;
                continue;
            }
            float* error = here + qsizetype(x) * 3;
            const float b = clamp(float(pixel[0]) + error[0]);
            const float g = clamp(float(pixel[1]) + error[1]);
            const float r = clamp(float(pixel[2]) + error[2]);
            const uint8_t p = m_nearest[size_t((int(r) >> 3) << 10 | (int(g) >> 3) << 5 | (int(b) >> 3))];
            out[x] = p;
            const float spread[3] = {b - m_blues[p], g - m_greens[p], r - m_reds[p]};
            float* under = below + qsizetype(x) * 3;
            for (int c = 0; c < 3; ++c) {
                error[3 + c] += spread[c] * (7.0f / 16.0f);
                under[c - 3] += spread[c] * (3.0f / 16.0f);
                under[c] += spread[c] * (5.0f / 16.0f);
                under[c + 3] += spread[c] * (1.0f / 16.0f);
            }
        }
        std::swap(current, next);
        std::fill(next.begin(), next.end(), 0.0f);
    }
}

std::optional<QImage> GIFColorQuantizer::image(const std::vector<uint8_t>& bgra, int width, int height)
{
    if (width < 1 || height < 1 || qsizetype(bgra.size()) / 4 / width < height)
        return std::nullopt;
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return std::nullopt;
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), bgra.data() + size_t(y) * size_t(width) * 4, size_t(width) * 4);
    return result;
}

std::optional<QImage> GIFColorQuantizer::quantizedImage(const QImage& source) const
{
    if (m_palette.isEmpty())
        return std::nullopt;
    std::optional<QImage> canvas = bgraImage(source);
    if (!canvas)
        return std::nullopt;
    ditherInPlace(canvas->bits(), canvas->sizeInBytes(), canvas->width(), canvas->height());
    return canvas;
}

}  // namespace NebrikMedia
