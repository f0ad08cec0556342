#pragma once
// Packed pictures that libswscale converts into or reads from. Its vector code
// stores 16 pixels at a time whatever the width, so a row of 600 RGBA pixels
// gets up to 64 bytes written past its end, and it reads a few bytes past the
// last row of a source of odd or tiny width. A picture here has rows of the
// width rounded up to 16 pixels, 64-byte aligned, and spare bytes after the
// last row; what the caller keeps is copied out row by row.
extern "C" {
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace PaddedPicture {

// Spare bytes after the last row.
inline constexpr std::ptrdiff_t kSlack = 64;

// Bytes per row of a packed picture of `width` pixels that libswscale may write whole.
inline int stride(int width, int bytesPerPixel)
{
    const std::ptrdiff_t pixels = (std::ptrdiff_t(width) + 15) & ~std::ptrdiff_t(15);
    return int((pixels * bytesPerPixel + 63) & ~std::ptrdiff_t(63));
}

// Whether libswscale may read past the last row of a packed source of this
// width whose rows lie back to back: odd widths, and widths below one vector.
inline bool sourceNeedsPadding(int width)
{
    return width % 2 != 0 || width < 16;
}

class Buffer {
public:
    // False when the size is not positive or memory runs out; the buffer is then empty.
    bool allocate(int width, int height, int bytesPerPixel)
    {
        m_data.reset();
        m_width = m_height = m_stride = 0;
        if (width < 1 || height < 1 || bytesPerPixel < 1 || width > 65536 || height > 65536)
            return false;
        const int rowBytes = PaddedPicture::stride(width, bytesPerPixel);
        m_data.reset(static_cast<uint8_t*>(av_mallocz(std::size_t(rowBytes) * std::size_t(height) + kSlack)));
        if (!m_data)
            return false;
        m_width = width;
        m_height = height;
        m_stride = rowBytes;
        return true;
    }
    // Keeps the memory when the size is the same.
    bool fit(int width, int height, int bytesPerPixel)
    {
        if (m_data && width == m_width && height == m_height && m_stride == PaddedPicture::stride(width, bytesPerPixel))
            return true;
        return allocate(width, height, bytesPerPixel);
    }
    uint8_t* data() const { return m_data.get(); }
    int stride() const { return m_stride; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const uint8_t* row(int y) const { return m_data.get() + std::ptrdiff_t(y) * m_stride; }

    // Converts the whole source into this picture (allocated beforehand).
    bool scaleFrom(SwsContext* scaler, const uint8_t* const planes[], const int strides[], int sourceHeight)
    {
        if (!m_data || !scaler)
            return false;
        uint8_t* destination[4] = {m_data.get(), nullptr, nullptr, nullptr};
        const int destinationStride[4] = {m_stride, 0, 0, 0};
        return sws_scale(scaler, planes, strides, 0, sourceHeight, destination, destinationStride) == m_height;
    }
    // Copies `bytesPerRow` bytes of each row to `to`, whose rows are `toStride` apart.
    void copyRows(uint8_t* to, std::ptrdiff_t toStride, std::size_t bytesPerRow) const
    {
        for (int y = 0; y < m_height; ++y)
            std::memcpy(to + std::ptrdiff_t(y) * toStride, row(y), bytesPerRow);
    }

private:
    struct Free {
        void operator()(uint8_t* p) const { av_free(p); }
    };
    std::unique_ptr<uint8_t, Free> m_data;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
};

}  // namespace PaddedPicture
