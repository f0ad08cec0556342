#include "NebrikAnnotation/DropShadowDecorator.h"

#include "NebrikAnnotation/ImageKernels.h"
#include "NebrikAnnotation/PixelBufferPool.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace NebrikAnnotation::DropShadowDecorator {

namespace {

constexpr int shadowTileSide = 256;

// Whether every pixel of a rectangle has one value: the blur of a flat
// neighbourhood is that value, so only the band near the alpha's edges is
// blurred.
bool isFlat(const QImage& image, const QRect& rect, QRgb& value)
{
    value = reinterpret_cast<const QRgb*>(image.constScanLine(rect.top()))[rect.left()];
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + rect.left();
        if (std::any_of(row, row + rect.width(), [value](QRgb pixel) { return pixel != value; }))
            return false;
    }
    return true;
}

// The image's shadow on a canvas: its alpha placed at (x, y) as black at the
// layer's opacity, blurred by a Gaussian of half the blur as its deviation (the
// rule element shadows follow too). The margins keep the shadow clear of the
// canvas's edge, so the blur's clamped edge is transparent there.
QImage shadowLayer(const QImage& image, QSize canvas, int x, int y, double blurPixels, double opacity)
{
    PixelBufferPool& pool = PixelBufferPool::shared();
    QImage source = pool.image(canvas);
    QImage shadow = pool.image(canvas);
    if (source.isNull() || shadow.isNull())
        return {};
    source.fill(Qt::transparent);
    const QRect placed = QRect(QPoint(x, y), image.size()).intersected(source.rect());
    const double factor = std::clamp(opacity, 0.0, 1.0);
    for (int row = placed.top(); row <= placed.bottom(); ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row - y)) + (placed.left() - x);
        auto* out = reinterpret_cast<QRgb*>(source.scanLine(row)) + placed.left();
        for (int column = 0; column < placed.width(); ++column)
            out[column] = QRgb(std::lround(qAlpha(pixels[column]) * factor)) << 24;
    }
    const double sigma = blurPixels / 2.0;
    const int reach = ImageKernels::gaussianReach(sigma);
    const int columns = (canvas.width() + shadowTileSide - 1) / shadowTileSide;
    const int rows = (canvas.height() + shadowTileSide - 1) / shadowTileSide;
    const bool done = ImageKernels::forEachInParallel(columns * rows, [&](int index) {
        const QRect tile = QRect((index % columns) * shadowTileSide, (index / columns) * shadowTileSide, shadowTileSide,
                                 shadowTileSide)
                               .intersected(shadow.rect());
        QRgb flat = 0;
        if (isFlat(source, tile.adjusted(-reach, -reach, reach, reach).intersected(source.rect()), flat)) {
            for (int row = tile.top(); row <= tile.bottom(); ++row)
                std::fill_n(reinterpret_cast<QRgb*>(shadow.scanLine(row)) + tile.left(), tile.width(), flat);
            return true;
        }
        // A view onto the tile's part of the shadow, written in place.
        QImage view(shadow.scanLine(tile.top()) + qsizetype(tile.left()) * 4, tile.width(), tile.height(),
                    shadow.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        return ImageKernels::gaussianTile(source, sigma, tile, view);
    });
    return done ? shadow : QImage();
}

bool hasAlpha(const QImage& image)
{
    return image.hasAlphaChannel();
}

constexpr int transparentBelow = 17;
constexpr int opaqueFrom = 240;

// Whether a strip fades in like a shadow: walked from its start, more than 3
// semi-transparent pixels before the first opaque one, within `limit` pixels.
bool showsGradient(const std::vector<int>& alphas, int limit)
{
    int semi = 0;
    const int end = std::min<int>(limit, int(alphas.size()));
    for (int i = 0; i < end; ++i) {
        const int alpha = alphas[size_t(i)];
        if (alpha < transparentBelow)
            continue;
        if (alpha >= opaqueFrom)
            return semi > 3;
        ++semi;
    }
    return false;
}

}  // namespace

Insets Style::insets() const
{
    double spread = 0;
    double drop = 0;
    for (const Layer& layer : layers) {
        spread = std::max(spread, std::ceil(1.5 * layer.blurRadius));
        drop = std::max(drop, layer.offsetY);
    }
    return {std::max(spread - drop, 0.0), spread, spread + drop, spread};
}

Style Style::screenshot()
{
    return {{{16, 6, 0.22}, {2, 1, 0.18}}};
}

std::optional<QImage> decorate(const QImage& input, double scale, const Style& style)
{
    if (input.isNull() || input.width() < 1 || input.height() < 1)
        return std::nullopt;
    // A scale that is not a number (or infinite) counts as 1, like one below 1.
    const double s = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    const Insets insets = style.insets();
    // Margins and canvas checked in floating point before any conversion: a huge
    // scale gives no result rather than an overflowed size.
    const double margins[4] = {std::ceil(s * insets.top), std::ceil(s * insets.left), std::ceil(s * insets.bottom),
                               std::ceil(s * insets.right)};
    const double canvasWidth = input.width() + margins[1] + margins[3];
    const double canvasHeight = input.height() + margins[0] + margins[2];
    if (!(canvasWidth * 4 <= INT_MAX && canvasHeight <= INT_MAX && canvasWidth * canvasHeight * 4 <= INT_MAX))
        return std::nullopt;
    const int top = int(margins[0]);
    const int left = int(margins[1]);
    const QImage image = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize canvas{int(canvasWidth), int(canvasHeight)};
    QImage result = PixelBufferPool::shared().image(canvas);
    if (result.isNull())
        return std::nullopt;
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (style.layers.isEmpty())
        painter.drawImage(left, top, image);
    // The image is drawn once per layer, each time casting that layer's shadow.
    for (const Layer& layer : style.layers) {
        const int dy = int(std::lround(layer.offsetY * s));
        const QImage shadow = shadowLayer(image, canvas, left, top + dy, layer.blurRadius * s, layer.opacity);
        if (shadow.isNull())
            return std::nullopt;
        painter.drawImage(0, 0, shadow);
        painter.drawImage(left, top, image);
    }
    painter.end();
    return result;
}

std::optional<QByteArray> decoratePNG(const QByteArray& data, double scale, const Style& style)
{
    QBuffer input;
    input.setData(data);
    QImageReader reader(&input);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const std::optional<QImage> decorated = decorate(image, scale, style);
    if (!decorated)
        return std::nullopt;
    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "png");
    if (!writer.write(*decorated))
        return std::nullopt;
    return png;
}

bool looksDecorated(const QImage& image)
{
    if (image.isNull() || !hasAlpha(image))
        return false;
    const int w = image.width();
    const int h = image.height();
    if (w < 24 || h < 24)
        return false;
    const auto alphaAt = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    std::vector<int> topRow(static_cast<size_t>(w)), bottomRow(static_cast<size_t>(w));
    std::vector<int> middleRow(static_cast<size_t>(w)), middleColumn(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
        topRow[size_t(x)] = alphaAt(x, 0);
        bottomRow[size_t(x)] = alphaAt(x, h - 1);
        middleRow[size_t(x)] = alphaAt(x, h / 2);
    }
    for (int y = 0; y < h; ++y)
        middleColumn[size_t(y)] = alphaAt(w / 2, y);

    for (const std::vector<int>* strip : {&topRow, &bottomRow, &middleRow, &middleColumn})
        if (strip->front() >= transparentBelow || strip->back() >= transparentBelow)
            return false;

    const int limit = std::min(std::max(w, h) / 2, 400);
    std::vector<int> fromBottom(middleColumn.rbegin(), middleColumn.rend());
    std::vector<int> fromRight(middleRow.rbegin(), middleRow.rend());
    const int sides = int(showsGradient(fromBottom, limit)) + int(showsGradient(middleRow, limit)) +
                      int(showsGradient(fromRight, limit));
    return sides >= 2;
}

}  // namespace NebrikAnnotation::DropShadowDecorator
