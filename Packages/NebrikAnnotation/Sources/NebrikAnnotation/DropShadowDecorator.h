#pragma once
// A soft drop shadow around an image, as screenshots get it, and the test that
// recognises an image which already carries one (a pinned screenshot then gets no
// second shadow from its window).
//
// Pure functions over QImage; safe on any thread. Every failure (an empty image,
// unreadable data, a failed encode) gives no result rather than an error.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <optional>

namespace NebrikAnnotation {
class PixelBufferPool;
}

namespace NebrikAnnotation::DropShadowDecorator {

// One black shadow: blur and downward offset in points, opacity 0...1.
struct Layer {
    double blurRadius = 0;
    double offsetY = 0;
    double opacity = 0;
    bool operator==(const Layer&) const = default;
};

// Transparent margin a style needs around the image, in points.
struct Insets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const Insets&) const = default;
};

struct Style {
    QList<Layer> layers;
    bool operator==(const Style&) const = default;

    Insets insets() const;
    // The wide soft shadow (blur 16, down 6, 22 %) and a tight contact shadow
    // (blur 2, down 1, 18 %).
    static Style screenshot();
};

// The image padded by the style's insets at `scale` pixels per point (at least 1)
// with each layer's shadow drawn under it; none for an image under 1 pixel.
// Working buffers and the result come from `pool`.
std::optional<QImage> decorate(const QImage& image, double scale, const Style& style, PixelBufferPool& pool);
// decorate() to PNG data: the pixels of PngEncoder::encode() of decorate()'s
// image. A picture opaque but for rows at its top and bottom (an opaque one,
// or one with its corners cut round) is framed and encoded a row at a time,
// without the decorated image ever being made whole.
std::optional<QByteArray> decorateToPNG(const QImage& image, double scale, const Style& style, PixelBufferPool& pool);
// decorate() from encoded image data to PNG data.
std::optional<QByteArray> decoratePNG(const QByteArray& data, double scale, const Style& style, PixelBufferPool& pool);
// True when the image has alpha, is at least 24 pixels each way, its corners and
// edge midpoints are transparent and at least two of its bottom, left and right
// sides fade in over more than 3 semi-transparent pixels before the first opaque
// one. Reads only four one-pixel strips, so it stays cheap on large images.
bool looksDecorated(const QImage& image);

}  // namespace NebrikAnnotation::DropShadowDecorator
