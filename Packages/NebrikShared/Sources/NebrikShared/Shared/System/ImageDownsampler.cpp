#include "NebrikShared/Shared/System/ImageDownsampler.h"

#include "NebrikPasteboard/ThumbnailMaker.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Files/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

namespace NebrikShared::ImageDownsampler {

namespace {

// Any full-resolution decode of a turned image is capped here.
constexpr int kOrientedFullResolutionLimit = 1'000'000;

int longerSide(QSize size)
{
    return std::max(size.width(), size.height());
}

struct Decoded {
    QImage image;
    QSize storedSize;  // as the metadata gives it, before turning upright; may be invalid
};

std::optional<Decoded> decodeThumbnail(QIODevice& device, int maxPixel)
{
    maxPixel = std::max(maxPixel, 1);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // The size limit applies before the image is turned; the longer side is the
    // same either way.
    if (stored.isValid() && longerSide(stored) > maxPixel)
        reader.setScaledSize(NebrikPasteboard::ThumbnailMaker::fittedSize(stored, maxPixel));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (longerSide(image.size()) > maxPixel)
        image = image.scaled(NebrikPasteboard::ThumbnailMaker::fittedSize(image.size(), maxPixel),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Decoded{image, stored};
}

// The bitmap's device pixel ratio makes its device-independent size the given
// size, exact on the longer side.
QImage withLogicalSize(QImage image, QSizeF size)
{
    const double logical = std::max(size.width(), size.height());
    const int pixels = longerSide(image.size());
    image.setDevicePixelRatio(logical > 0 && pixels > 0 ? pixels / logical : 1.0);
    return image;
}

QSizeF naturalSizeOf(const Decoded& decoded)
{
    const QSize stored = decoded.storedSize.isValid() ? decoded.storedSize : decoded.image.size();
    return orientedNaturalSize(stored.width(), stored.height(), decoded.image.width(), decoded.image.height());
}

// Runs the body on the file under security-scoped access, when it is a regular
// file.
template <typename Result>
std::optional<Result> withFile(const QUrl& fileURL, const std::function<std::optional<Result>(QIODevice&)>& body)
{
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const QString path = fileURL.toLocalFile();
    return SecurityScopedFileAccess::withAccess({path}, [&](const auto&) -> std::optional<Result> {
        auto handle = Platform::RegularFile::open(path);
        if (!handle)
            return std::nullopt;
        QFile file;
        if (!file.open(handle->fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return std::nullopt;
        return body(file);
    });
}

template <typename Result>
std::optional<Result> withData(const QByteArray& data, const std::function<std::optional<Result>(QIODevice&)>& body)
{
    if (data.isEmpty())
        return std::nullopt;
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return body(buffer);
}

std::optional<QImage> downsampleDevice(QIODevice& device, int maxPixel)
{
    const auto decoded = decodeThumbnail(device, maxPixel);
    if (!decoded)
        return std::nullopt;
    return withLogicalSize(decoded->image, naturalSizeOf(*decoded));
}

std::optional<QImage> fullResolutionDevice(QIODevice& device)
{
    QImageReader reader(&device);
    if (reader.transformation() != QImageIOHandler::TransformationNone) {
        device.seek(0);
        return downsampleDevice(device, kOrientedFullResolutionLimit);
    }
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QSize> naturalPixelSizeDevice(QIODevice& device)
{
    QImageReader reader(&device);
    const QSize stored = reader.size();
    if (stored.width() < 1 || stored.height() < 1)
        return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        return stored.transposed();
    return stored;
}

std::optional<QImage> rasterizeDevice(QIODevice& device, double maxPixel)
{
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    QImage loaded;
    if (!size.isValid()) {
        // No size without decoding: decode first, within Qt's allocation limit.
        loaded = reader.read();
        size = loaded.size();
    }
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    const double scale = maxPixel / longerSide(size);
    const int width = std::max(1.0, std::round(size.width() * scale));
    const int height = std::max(1.0, std::round(size.height() * scale));
    // A huge maximum would make a huge bitmap from a tiny image.
    if (double(width) * double(height) > double(pixelBudget))
        return std::nullopt;
    const QSize target(width, height);
    if (loaded.isNull()) {
        if (target.width() < size.width())
            reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90 ? target.transposed()
                                                                                                   : target);
        loaded = reader.read();
        if (loaded.isNull())
            return std::nullopt;
    }
    QImage bitmap(target, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(target)), loaded);
    painter.end();
    return withLogicalSize(bitmap, QSizeF(size));
}

}  // namespace

std::optional<QImage> downsampledCGImage(const QByteArray& data, int maxPixel)
{
    const auto thumbnail = downsampledCGImageWithNaturalSize(data, maxPixel);
    if (!thumbnail)
        return std::nullopt;
    return thumbnail->image;
}

std::optional<Thumbnail> downsampledCGImageWithNaturalSize(const QByteArray& data, int maxPixel)
{
    return withData<Thumbnail>(data, [&](QIODevice& device) -> std::optional<Thumbnail> {
        const auto decoded = decodeThumbnail(device, maxPixel);
        if (!decoded)
            return std::nullopt;
        return Thumbnail{decoded->image, naturalSizeOf(*decoded)};
    });
}

std::optional<QImage> downsample(const QByteArray& data, int maxPixel)
{
    return withData<QImage>(data, [&](QIODevice& device) { return downsampleDevice(device, maxPixel); });
}

std::optional<QImage> downsample(const QUrl& fileURL, int maxPixel)
{
    return withFile<QImage>(fileURL, [&](QIODevice& device) { return downsampleDevice(device, maxPixel); });
}

std::optional<QImage> fullResolutionDecode(const QByteArray& data)
{
    return withData<QImage>(data, fullResolutionDevice);
}

std::optional<QImage> fullResolutionDecode(const QUrl& fileURL)
{
    return withFile<QImage>(fileURL, fullResolutionDevice);
}

std::optional<QImage> rasterizeAppKitImage(const QUrl& fileURL, double maxPixel)
{
    if (!std::isfinite(maxPixel) || maxPixel <= 0)
        return std::nullopt;
    return withFile<QImage>(fileURL, [&](QIODevice& device) { return rasterizeDevice(device, maxPixel); });
}

std::optional<QSize> naturalPixelSize(const QByteArray& data)
{
    return withData<QSize>(data, naturalPixelSizeDevice);
}

std::optional<QSize> naturalPixelSize(const QUrl& fileURL)
{
    return withFile<QSize>(fileURL, naturalPixelSizeDevice);
}

QSizeF naturalSize(const QByteArray& source, const QImage& thumbnail)
{
    QSize stored;
    if (!source.isEmpty()) {
        QByteArray bytes = source;
        QBuffer buffer(&bytes);
        if (buffer.open(QIODevice::ReadOnly))
            stored = QImageReader(&buffer).size();
    }
    const int width = stored.width() >= 0 ? stored.width() : thumbnail.width();
    const int height = stored.height() >= 0 ? stored.height() : thumbnail.height();
    return orientedNaturalSize(width, height, thumbnail.width(), thumbnail.height());
}

QSizeF orientedNaturalSize(int sourcePixelWidth, int sourcePixelHeight, int thumbnailWidth, int thumbnailHeight)
{
    const int sourceLonger = std::max(sourcePixelWidth, sourcePixelHeight);
    const int thumbnailLonger = std::max(thumbnailWidth, thumbnailHeight);
    if (sourceLonger >= 1 && thumbnailLonger >= 1) {
        const double scale = double(sourceLonger) / double(thumbnailLonger);
        return {thumbnailWidth * scale, thumbnailHeight * scale};
    }
    return {double(std::max(thumbnailWidth, 1)), double(std::max(thumbnailHeight, 1))};
}

}  // namespace NebrikShared::ImageDownsampler
