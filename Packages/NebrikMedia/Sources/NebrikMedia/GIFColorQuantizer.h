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

    // The lowest palette index whose colour is exactly this one (0x00RRGGBB).
    std::optional<uint8_t> exactIndex(uint32_t colour) const;

    // One frame of an animation as palette indices (width × height) for a GIF
    // that stores only what changed. A pixel whose colour equals the one at
    // its place in `previous` (when given, width × height BGRA) gets
    // `unchanged`; a pixel whose colour is exactly in the palette gets that
    // entry. Neither takes nor passes on any error, so still areas and flat
    // colours come out the same in every frame. The other pixels are dithered
    // as ditherInPlace does, the error passing among them only. Alpha plays no
    // part. Nothing happens when width or height is below 1 or the palette is empty.
    void mapFrame(const uint8_t* bgra, const uint8_t* previous, int width, int height, uint8_t* indices,
                  uint8_t unchanged) const;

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
    // The palette's colours, ascending, each with its lowest index; and one
    // bit per cell that holds one of them, so most pixels skip the search.
    std::vector<std::pair<uint32_t, uint8_t>> m_exact;
    std::array<uint64_t, 512> m_exactCells{};
};

}  // namespace NebrikMedia
