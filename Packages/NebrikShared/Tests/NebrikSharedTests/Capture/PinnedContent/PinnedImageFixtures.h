#pragma once
// Small encoded images made by the tests themselves.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace PinnedImageFixtures {

// A picture whose top-left quarter is red and the rest blue, so that turns and
// flips can be told apart.
inline QImage quartered(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

inline QByteArray png(int width, int height)
{
    return encoded(quartered(width, height), "png");
}

// A JPEG whose metadata asks for a turn when shown.
inline QByteArray orientedJpeg(const QImage& stored, QImageIOHandler::Transformations transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(transformation);
    writer.write(stored);
    return bytes;
}

// A 1 × 1 GIF with the given number of frames.
inline QByteArray gif(int frames)
{
    QByteArray bytes = QByteArray::fromHex("474946383961010001008000"
                                           "00"
                                           "ffffff000000");
    for (int i = 0; i < frames; ++i)
        bytes += QByteArray::fromHex("2c00000000010001000002024401"
                                     "00");
    bytes += ';';
    return bytes;
}

}  // namespace PinnedImageFixtures
