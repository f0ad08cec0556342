#pragma once
// Decodes images into small bitmaps without first decoding them at full size,
// while keeping the size the image has at full resolution: a 4000 × 3000 picture
// asked for at 1024 pixels becomes a 1024 × 768 bitmap whose device-independent
// size (its size divided by its device pixel ratio) is still 4000 × 3000. Also
// measures images from their metadata alone and rasterises image files at a
// given size.
//
// Images are turned upright by their orientation tag. Every operation is
// synchronous, safe on any thread and answers nothing on failure; files are read
// only when they are regular files, under security-scoped access to their path.
// The decoders that can scale while decoding (PNG, JPEG) never hold the full
// bitmap; the others decode in full first, within Qt's allocation limit.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <optional>

namespace NebrikShared::ImageDownsampler {

// The most pixels a bitmap made to a caller's size may hold: 64 MiB at four bytes
// a pixel.
inline constexpr qint64 pixelBudget = qint64(4096) * 4096;

struct Thumbnail {
    QImage image;
    QSizeF naturalSize;
};

// The first image, its longer side at most maxPixel (below 1 counts as 1); never
// enlarged.
std::optional<QImage> downsampledCGImage(const QByteArray& data, int maxPixel);
std::optional<Thumbnail> downsampledCGImageWithNaturalSize(const QByteArray& data, int maxPixel);
// The same bitmap with the natural size as its device-independent size.
std::optional<QImage> downsample(const QByteArray& data, int maxPixel);
std::optional<QImage> downsample(const QUrl& fileURL, int maxPixel);

// The whole image at full resolution, upright.
std::optional<QImage> fullResolutionDecode(const QByteArray& data);
std::optional<QImage> fullResolutionDecode(const QUrl& fileURL);

// The image drawn into a bitmap whose longer side is maxPixel (smaller images are
// enlarged), with the image's own size as its device-independent size. Nothing
// for a maximum that is not a positive finite number, or when the bitmap would
// hold more than pixelBudget pixels.
std::optional<QImage> rasterizeAppKitImage(const QUrl& fileURL, double maxPixel);

// The upright size in pixels from the metadata only; nothing when the metadata
// lacks a width or height of at least 1.
std::optional<QSize> naturalPixelSize(const QByteArray& data);
std::optional<QSize> naturalPixelSize(const QUrl& fileURL);

// The natural size of the image in `source` (its encoded data), given a
// thumbnail made from it: the thumbnail's size scaled up to the stored size.
QSizeF naturalSize(const QByteArray& source, const QImage& thumbnail);
// The thumbnail's size scaled by the ratio of the two longer sides; the
// thumbnail's size (each side at least 1) when either longer side is below 1.
QSizeF orientedNaturalSize(int sourcePixelWidth, int sourcePixelHeight, int thumbnailWidth, int thumbnailHeight);

}  // namespace NebrikShared::ImageDownsampler
