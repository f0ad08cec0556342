#pragma once
// Pictures read from a depth-24 drawable are 32-bit words whose top byte X
// leaves undefined: a client's PutImage may store 0 there, and the server
// hands it back as it is. Qt's RGB32 takes that byte as 0xFF, and painting
// such pixels onto a canvas with alpha copies the byte as alpha, so they come
// out transparent. Every depth-24 read sets it to 0xFF before anything paints
// with it. Header only and without Qt: the recording module builds its grabber
// on its own. Any thread.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Platform::X11OpaquePixels {

// Sets the pad byte of every pixel of `height` rows of `width` little-endian
// 32-bit pixels (B, G, R, X in memory), rows `bytesPerLine` apart.
inline void fill(uint8_t* pixels, int width, int height, std::ptrdiff_t bytesPerLine)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + std::ptrdiff_t(y) * bytesPerLine;
        for (int x = 0; x < width; ++x)
            row[std::ptrdiff_t(x) * 4 + 3] = 0xFF;
    }
}

// The same for a picture in Qt's RGB32 (QImage, or anything with its
// members); a picture in any other format is left alone.
template <typename Image>
void fill(Image& image)
{
    if (image.format() == Image::Format_RGB32 && !image.isNull())
        fill(image.bits(), image.width(), image.height(), image.bytesPerLine());
}

}  // namespace Platform::X11OpaquePixels
