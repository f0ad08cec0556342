#pragma once
// PNG thumbnails of encoded images: the first image (the first frame of an
// animation), turned upright by its orientation tag, its larger side limited to
// maxPixel (never enlarged).
#include <QByteArray>
#include <QImage>
#include <optional>

namespace NebrikPasteboard {

struct ThumbnailMaker {
    int maxPixel = 0;  // the largest width or height of a thumbnail, in pixels

    explicit ThumbnailMaker(int maxPixel) : maxPixel(maxPixel) {}

    // Nothing for absent data, data that is no readable image, or maxPixel below 1.
    std::optional<QByteArray> makePNG(const std::optional<QByteArray>& data) const;

    // The image as PNG bytes, without the text chunks it may carry (only its pixels
    // and colour space). Nothing for a null image or a failed encoding.
    static std::optional<QByteArray> encodePNG(const QImage& image);
    // The size that fits inside maxPixel × maxPixel with the aspect ratio kept, at
    // least one pixel across; the size itself when it already fits.
    static QSize fittedSize(QSize size, int maxPixel);

    bool operator==(const ThumbnailMaker&) const = default;
};

}  // namespace NebrikPasteboard
