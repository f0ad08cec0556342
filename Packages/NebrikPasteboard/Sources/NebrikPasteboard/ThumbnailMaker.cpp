#include "NebrikPasteboard/ThumbnailMaker.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

namespace NebrikPasteboard {

QSize ThumbnailMaker::fittedSize(QSize size, int maxPixel)
{
    const int longest = std::max(size.width(), size.height());
    if (longest <= maxPixel || maxPixel < 1)
        return size;
    const double factor = double(maxPixel) / longest;
    return QSize(std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor)));
}

std::optional<QByteArray> ThumbnailMaker::makePNG(const std::optional<QByteArray>& data) const
{
    if (!data || data->isEmpty() || maxPixel < 1)
        return std::nullopt;
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Decoders that can scale while decoding (JPEG) save memory this way; the
    // size is the stored one, before the orientation is applied.
    const QSize stored = reader.size();
    if (stored.isValid() && std::max(stored.width(), stored.height()) > maxPixel)
        reader.setScaledSize(fittedSize(stored, maxPixel));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QSize target = fittedSize(image.size(), maxPixel);
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return encodePNG(image);
}

std::optional<QByteArray> ThumbnailMaker::encodePNG(const QImage& source)
{
    if (source.isNull())
        return std::nullopt;
    QImage image = source;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A bare image over the same pixels carries no text chunks of the original.
    QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    bare.setColorSpace(image.colorSpace());
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bare))
        return std::nullopt;
    return png;
}

}  // namespace NebrikPasteboard
