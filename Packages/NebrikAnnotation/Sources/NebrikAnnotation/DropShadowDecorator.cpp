#include "NebrikAnnotation/DropShadowDecorator.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace NebrikAnnotation::DropShadowDecorator {

namespace {

// Box widths of three passes whose sum approximates a Gaussian of this sigma.
std::vector<int> boxesForGauss(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m =
        std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::vector<int> sizes(3);
    for (int i = 0; i < 3; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One running-sum box pass along rows (stride 1) or columns (stride width), with
// zero outside the plane: the shadow fades out into the transparent margin.
void boxPass(const std::vector<float>& in, std::vector<float>& out, int width, int height, int radius, bool rows)
{
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    const int step = rows ? 1 : width;
    const float scale = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        const int base = rows ? line * width : line;
        float sum = 0;
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            sum += in[base + i * step];
        for (int i = 0; i < length; ++i) {
            out[base + i * step] = sum * scale;
            const int add = i + radius + 1;
            const int drop = i - radius;
            if (add < length)
                sum += in[base + add * step];
            if (drop >= 0)
                sum -= in[base + drop * step];
        }
    }
}

void blur(std::vector<float>& plane, int width, int height, double sigma)
{
    if (sigma < 0.5)
        return;
    std::vector<float> scratch(plane.size());
    for (int box : boxesForGauss(sigma)) {
        const int radius = (box - 1) / 2;
        boxPass(plane, scratch, width, height, radius, true);
        boxPass(scratch, plane, width, height, radius, false);
    }
}

// The image's shadow on a canvas: its alpha placed at (x, y), blurred, as black
// at the layer's opacity.
QImage shadowLayer(const QImage& image, QSize canvas, int x, int y, double blurPixels, double opacity)
{
    const int width = canvas.width();
    const int height = canvas.height();
    std::vector<float> plane(size_t(width) * size_t(height), 0.0f);
    for (int row = 0; row < image.height(); ++row) {
        const int target = y + row;
        if (target < 0 || target >= height)
            continue;
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int column = 0; column < image.width(); ++column) {
            const int tx = x + column;
            if (tx >= 0 && tx < width)
                plane[size_t(target) * width + tx] = float(qAlpha(pixels[column])) / 255.0f;
        }
    }
    // A shadow blur is a Gaussian of half the blur as its deviation.
    blur(plane, width, height, blurPixels / 2.0);
    QImage shadow(canvas, QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(row));
        for (int column = 0; column < width; ++column) {
            const int alpha =
                int(std::lround(std::clamp(plane[size_t(row) * width + column] * opacity, 0.0, 1.0) * 255));
            out[column] = qRgba(0, 0, 0, alpha);
        }
    }
    return shadow;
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
    const double s = std::max(scale, 1.0);
    const Insets insets = style.insets();
    const int top = int(std::ceil(s * insets.top));
    const int left = int(std::ceil(s * insets.left));
    const int bottom = int(std::ceil(s * insets.bottom));
    const int right = int(std::ceil(s * insets.right));
    const QImage image = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize canvas(image.width() + left + right, image.height() + top + bottom);
    QImage result(canvas, QImage::Format_ARGB32_Premultiplied);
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
        painter.drawImage(0, 0, shadowLayer(image, canvas, left, top + dy, layer.blurRadius * s, layer.opacity));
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
