#pragma once
// One palette of at most 256 colours (0x00RRGGBB) with a table of the nearest
// entry for each 5-bit-per-channel cell, and the mapping of BGRA buffers onto
// it by Floyd–Steinberg error diffusion.
//
// A BGRA buffer is width × height × 4 bytes, rows back to back, each pixel the
// bytes blue, green, red, alpha: the memory of a QImage in
// Format_ARGB32_Premultiplied on a little-endian machine.
//
// An instance never changes after construction: one may serve many threads at
// once. Nothing here logs or throws; failures are empty results.
#include <QImage>
#include <QList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace NebrikMedia {

class GIFColorQuantizer {
public:
    // The first 256 colours of a longer palette.
    explicit GIFColorQuantizer(const QList<uint32_t>& palette);
    // The median-cut palette of the samples.
    static GIFColorQuantizer sampling(const QList<uint32_t>& samples, int maxColors);

    const QList<uint32_t>& palette() const { return m_palette; }
    // The palette index nearest to the centre of cell (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3).
    uint8_t nearest(int cell) const { return m_nearest[size_t(cell)]; }

    // Colours R << 16 | G << 8 | B of the image's pixels at a fixed stride of
    // max(pixels / maxSamples, 1), counted row by row: ceil(pixels / stride)
    // samples, a few more than maxSamples at most. maxSamples must be ≥ 1.
    // The image is first drawn onto transparent black as premultiplied ARGB.
    static QList<uint32_t> samplePixels(const QImage& image, int maxSamples);

    // Maps the buffer onto the palette; every pixel becomes opaque and alpha
    // plays no part. Unchanged when width or height is below 1, the buffer is
    // shorter than width × height × 4 bytes, or the palette is empty.
    // `indices`, when given, receives each pixel's palette index (width × height).
    void ditherInPlace(uint8_t* bgra, qsizetype size, int width, int height, uint8_t* indices = nullptr) const;
    void ditherInPlace(std::vector<uint8_t>& bgra, int width, int height) const
    {
        ditherInPlace(bgra.data(), qsizetype(bgra.size()), width, height);
    }

    // An image over a copy of the buffer; none when the sizes do not fit it.
    static std::optional<QImage> image(const std::vector<uint8_t>& bgra, int width, int height);
    // The image dithered onto the palette; none for an empty palette or an empty image.
    std::optional<QImage> quantizedImage(const QImage& image) const;

private:
    QList<uint32_t> m_palette;
    std::vector<float> m_reds;
    std::vector<float> m_greens;
    std::vector<float> m_blues;
    std::array<uint8_t, 32768> m_nearest{};
};

}  // namespace NebrikMedia
