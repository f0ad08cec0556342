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

}  // namespace

GIFColorQuantizer::GIFColorQuantizer(const QList<uint32_t>& palette) : m_palette(palette.mid(0, 256))
{
    for (uint32_t colour : m_palette) {
        m_reds.push_back(float((colour >> 16) & 255u));
        m_greens.push_back(float((colour >> 8) & 255u));
        m_blues.push_back(float(colour & 255u));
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
    // Blue, green and red error per pixel, with a guard pixel at each end.
    const size_t rowLength = (size_t(width) + 2) * 3;
    std::vector<float> current(rowLength, 0.0f);
    std::vector<float> next(rowLength, 0.0f);
    const float* palettes[3] = {m_blues.data(), m_greens.data(), m_reds.data()};
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = bgra + qsizetype(y) * width * 4;
        for (int x = 0; x < width; ++x, pixel += 4) {
            float* here = current.data() + (size_t(x) + 1) * 3;
            float* below = next.data() + (size_t(x) + 1) * 3;
            float value[3];
            for (int c = 0; c < 3; ++c) {
                const float v = float(pixel[c]) + here[c];
                value[c] = v <= 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
            }
            const int cell = (int(value[2]) >> 3) << 10 | (int(value[1]) >> 3) << 5 | (int(value[0]) >> 3);
            const uint8_t p = m_nearest[size_t(cell)];
            if (indices)
                *indices++ = p;
            for (int c = 0; c < 3; ++c) {
                const float entry = palettes[c][p];
                pixel[c] = uint8_t(entry);
                const float error = value[c] - entry;
                here[c + 3] += error * (7.0f / 16.0f);
                below[c - 3] += error * (3.0f / 16.0f);
                below[c] += error * (5.0f / 16.0f);
                below[c + 3] += error * (1.0f / 16.0f);
            }
            pixel[3] = 255;
        }
        std::fill(current.begin(), current.end(), 0.0f);
        std::swap(current, next);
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
