// Depth-24 pixels as X hands them back with a zero pad byte: made opaque in
// place, colours and the bytes between rows untouched, and then painted onto a
// canvas with alpha as the opaque pixels they are.
#include "Platform/X11/X11OpaquePixels.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

TEST(X11OpaquePixels, SetsEveryPadByteAndLeavesColoursAndRowGapsAlone)
{
    // Widths of 1 and 7 pixels, rows padded to 36 bytes: the gap stays 0xAB.
    for (const int width : {1, 7}) {
        const int height = 3;
        const int bytesPerLine = 36;
        std::vector<uint8_t> bytes(size_t(bytesPerLine) * height, 0xAB);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = bytes.data() + y * bytesPerLine + x * 4;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = 0x55;
                p[3] = 0;
            }
        X11OpaquePixels::fill(bytes.data(), width, height, bytesPerLine);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < bytesPerLine; ++i) {
                const uint8_t b = bytes[size_t(y * bytesPerLine + i)];
                const int x = i / 4;
                if (x >= width)
                    EXPECT_EQ(b, 0xAB) << width << " gap " << i;
                else if (i % 4 == 3)
                    EXPECT_EQ(b, 0xFF) << width << " pad " << x << "," << y;
                else
                    EXPECT_EQ(b, i % 4 == 0 ? x : i % 4 == 1 ? y : 0x55) << width << " colour " << x << "," << y;
            }
    }
}

TEST(X11OpaquePixels, APictureWithZeroPadsPaintsOpaqueOntoACanvasWithAlpha)
{
    // As read: blue-grey, its pad byte 0.
    std::vector<uint32_t> read(5 * 3, 0x00406080u);
    QImage picture(reinterpret_cast<uchar*>(read.data()), 5, 3, 5 * 4, QImage::Format_RGB32);
    const auto painted = [](const QImage& image) {
        QImage canvas(5, 3, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, image);
        painter.end();
        return canvas.pixelColor(2, 1);
    };
    X11OpaquePixels::fill(picture);
    EXPECT_EQ(painted(picture), QColor(0x40, 0x60, 0x80));
    // Other formats keep their alpha.
    QImage argb(2, 2, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    X11OpaquePixels::fill(argb);
    EXPECT_EQ(argb.pixelColor(0, 0).alpha(), 0);
}
