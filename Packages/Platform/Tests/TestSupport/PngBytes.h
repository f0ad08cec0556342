#pragma once
// A picture as PNG bytes, the way Qt writes them: what the tests put on the
// clipboard, in files and in stored boards.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace TestSupport {

inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture of one colour.
inline QByteArray filledPng(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return pngBytes(image);
}

// A picture of many colours, the same for the same seed: its PNG does not
// shrink to a few bytes.
inline QByteArray noisyPng(QSize size, quint32 seed = 12345)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    return pngBytes(image);
}

}  // namespace TestSupport
