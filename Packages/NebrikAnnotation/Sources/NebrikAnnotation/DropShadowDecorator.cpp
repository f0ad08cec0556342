#include "NebrikAnnotation/DropShadowDecorator.h"

#include "NebrikAnnotation/ImageKernels.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikAnnotation/PngScaledDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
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

// Rows of an image written by several threads at once. QImage::scanLine()
// would touch the image's shared bookkeeping from each of them.
struct Rows {
    uchar* bits;
    qsizetype stride;
    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits + stride * y); }
};

// d = s over d, premultiplied, one channel.
inline std::uint32_t over(std::uint32_t source, std::uint32_t destination, std::uint32_t inverseAlpha)
{
    // destination * inverseAlpha / 255, rounded, without a division.
    const std::uint32_t product = destination * inverseAlpha + 128;
    return source + ((product + (product >> 8)) >> 8);
}

inline QRgb over(QRgb source, QRgb destination)
{
    const std::uint32_t inverse = 255 - qAlpha(source);
    if (inverse == 0)
        return source;
    return qRgba(int(over(qRed(source), qRed(destination), inverse)),
                 int(over(qGreen(source), qGreen(destination), inverse)),
                 int(over(qBlue(source), qBlue(destination), inverse)),
                 int(over(qAlpha(source), qAlpha(destination), inverse)));
}

// One layer's shadow over a tile of the canvas: the image's alpha (`source`, at
// the image's place) blurred by a Gaussian of half the blur as its deviation
// (the rule element shadows follow too), moved down by `drop` and laid over the
// tile as black at the layer's opacity. The margins keep the shadow clear of the
// canvas's edge, so the blur's clamped edge is transparent there.
bool shadeTile(const QImage& source, const Rows& canvas, const QRect& tile, int drop, double sigma, double opacity,
               int reach, std::vector<QRgb>& scratch, const QRect& keep = {})
{
    // Rows of the tile read the blurred alpha `drop` rows higher; above the
    // canvas it is transparent.
    const QRect read = tile.translated(0, -drop).intersected(source.rect());
    if (read.isEmpty())
        return true;
    const int offset = read.top() + drop - tile.top();
    const double factor = std::clamp(opacity, 0.0, 1.0);
    QRgb flat = 0;
    const QRgb* blurred = nullptr;
    if (!isFlat(source, read.adjusted(-reach, -reach, reach, reach).intersected(source.rect()), flat)) {
        scratch.resize(size_t(read.width()) * size_t(read.height()));
        QImage view(reinterpret_cast<uchar*>(scratch.data()), read.width(), read.height(), read.width() * 4,
                    QImage::Format_ARGB32_Premultiplied);
        if (!ImageKernels::gaussianTile(source, sigma, read, view))
            return false;
        blurred = scratch.data();
    }
    const std::uint32_t flatAlpha = std::uint32_t(std::lround(qAlpha(flat) * factor));
    if (!blurred && flatAlpha == 0)
        return true;
    for (int y = 0; y < read.height(); ++y) {
        const int canvasY = tile.top() + offset + y;
        QRgb* out = canvas.row(canvasY) + tile.left();
        // Columns of `keep` on this row, relative to the tile: left alone.
        const bool kept = canvasY >= keep.top() && canvasY <= keep.bottom();
        const int keepFrom = kept ? keep.left() - tile.left() : INT_MAX;
        const int keepTo = kept ? keep.right() - tile.left() : INT_MIN;
        for (int x = 0; x < read.width(); ++x) {
            if (x >= keepFrom && x <= keepTo)
                continue;
            const std::uint32_t alpha =
                blurred ? std::uint32_t(qAlpha(blurred[size_t(y) * read.width() + x]) * factor + 0.5) : flatAlpha;
            if (alpha != 0)
                out[x] = over(QRgb(alpha << 24), out[x]);
        }
    }
    return true;
}

// The image over a tile of the canvas.
void paintImageTile(const QImage& image, QPoint at, const Rows& canvas, const QRect& tile, bool opaque)
{
    const QRect part = QRect(at, image.size()).intersected(tile);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y - at.y())) + (part.left() - at.x());
        QRgb* out = canvas.row(y) + part.left();
        if (opaque) {
            // Opaque pixels replace what lies under them, alpha forced to full
            // (an RGB32 image's spare byte).
            for (int x = 0; x < part.width(); ++x)
                out[x] = in[x] | 0xff000000u;
            continue;
        }
        for (int x = 0; x < part.width(); ++x)
            out[x] = over(in[x], out[x]);
    }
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

namespace {

// Where the image lies on its decorated canvas.
struct Layout {
    QSize canvas;
    QPoint at;
    double scale = 1;
};

std::optional<Layout> layoutFor(QSize image, double scale, const Style& style)
{
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    // A scale that is not a number (or infinite) counts as 1, like one below 1.
    const double s = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    const Insets insets = style.insets();
    // Margins and canvas checked in floating point before any conversion: a huge
    // scale gives no result rather than an overflowed size.
    const double margins[4] = {std::ceil(s * insets.top), std::ceil(s * insets.left), std::ceil(s * insets.bottom),
                               std::ceil(s * insets.right)};
    const double canvasWidth = image.width() + margins[1] + margins[3];
    const double canvasHeight = image.height() + margins[0] + margins[2];
    if (!(canvasWidth * 4 <= INT_MAX && canvasHeight <= INT_MAX && canvasWidth * canvasHeight * 4 <= INT_MAX))
        return std::nullopt;
    return Layout{{int(canvasWidth), int(canvasHeight)}, {int(margins[1]), int(margins[0])}, s};
}

// Every layer's shadow of a picture of `imageSize` laid on the canvas, a tile
// at a time in parallel. `alpha(y, row)` gives the picture's alpha of row y as
// black (what every layer blurs). When `leaveImage` is set the picture is
// opaque: nothing of the shadows shows under it, so its rectangle is left
// untouched for the picture to be written there, by another thread if need be;
// otherwise `paint` lays the picture over a tile after each layer, so each
// layer's shadow also falls on the picture drawn before it.
//
// The canvas is given by its rows, so that a copy of it held elsewhere (an
// encoder reading finished rows) costs no detach. `drawn`, when given, is set
// once the shadows are complete.
bool drawShadows(const Rows& canvasRows, const Layout& layout, QSize imageSize, const Style& style, bool leaveImage,
                 const std::function<void(int y, QRgb* row)>& alpha,
                 const std::function<void(const Rows&, const QRect&)>& paint, const std::function<void()>& alongside,
                 std::atomic<bool>* drawn = nullptr)
{
    const QSize size = layout.canvas;
    const QPoint at = layout.at;
    const double s = layout.scale;
    const QRect placed(at, imageSize);
    const QRect canvasRect({0, 0}, size);
    PixelBufferPool& pool = PixelBufferPool::shared();

    // The picture's alpha on the canvas, as black: what every layer's shadow blurs.
    QImage source;
    if (!style.layers.isEmpty()) {
        source = pool.image(size);
        if (source.isNull())
            return false;
    }
    std::vector<int> reaches;
    for (const Layer& layer : style.layers)
        reaches.push_back(ImageKernels::gaussianReach(layer.blurRadius * s / 2.0));
    const Rows sourceRows{source.isNull() ? nullptr : source.bits(), source.bytesPerLine()};

    // The alpha in bands of rows, then the tiles; both in parallel: a canvas of
    // a large screenshot is tens of megabytes.
    const auto sourceAndTiles = [&] {
        if (!source.isNull()) {
            constexpr int band = 64;
            ImageKernels::forEachInParallel((size.height() + band - 1) / band, [&](int index) {
                for (int y = index * band; y < std::min(size.height(), (index + 1) * band); ++y) {
                    QRgb* out = sourceRows.row(y);
                    std::fill_n(out, size.width(), QRgb(0));
                    if (y >= placed.top() && y <= placed.bottom())
                        alpha(y - at.y(), out + at.x());
                }
                return true;
            });
        }
        const int columns = (size.width() + shadowTileSide - 1) / shadowTileSide;
        const int rows = (size.height() + shadowTileSide - 1) / shadowTileSide;
        const QRect keep = leaveImage ? placed : QRect();
        return ImageKernels::forEachInParallel(columns * rows, [&](int index) {
            const QRect tile = QRect((index % columns) * shadowTileSide, (index / columns) * shadowTileSide,
                                     shadowTileSide, shadowTileSide)
                                   .intersected(canvasRect);
            // Kept per thread: a fresh buffer per tile would fault its pages in again.
            thread_local std::vector<QRgb> scratch;
            // Under an opaque picture nothing of the shadows shows.
            const bool covered = leaveImage && placed.contains(tile);
            if (covered)
                return true;
            for (int y = tile.top(); y <= tile.bottom(); ++y) {
                QRgb* row = canvasRows.row(y);
                if (y >= keep.top() && y <= keep.bottom()) {
                    for (int x = tile.left(); x <= tile.right(); ++x)
                        if (x < keep.left() || x > keep.right())
                            row[x] = 0;
                } else {
                    std::fill_n(row + tile.left(), tile.width(), QRgb(0));
                }
            }
            if (style.layers.isEmpty() && !leaveImage)
                paint(canvasRows, tile);
            for (qsizetype i = 0; i < style.layers.size(); ++i) {
                const Layer& layer = style.layers[i];
                if (!shadeTile(source, canvasRows, tile, int(std::lround(layer.offsetY * s)),
                               layer.blurRadius * s / 2.0, layer.opacity, reaches[size_t(i)], scratch, keep))
                    return false;
                if (!leaveImage && tile.intersects(placed))
                    paint(canvasRows, tile);
            }
            return true;
        });
    };
    const auto shadows = [&] {
        const bool ok = sourceAndTiles();
        if (ok && drawn)
            drawn->store(true, std::memory_order_release);
        return ok;
    };
    if (!alongside)
        return shadows();
    // The shadows on a pool thread while the caller writes the picture; on the
    // calling thread afterwards when the pool has no idle thread.
    bool done = false;
    ImageKernels::forEachInParallel(
        1,
        [&](int) {
            done = shadows();
            return true;
        },
        alongside);
    return done;
}

// An opaque picture copied into its rectangle of the canvas, alpha forced to
// full (an RGB32 image's spare byte), in bands of rows in parallel. The picture
// may already lie there (decoded in place): then only the alpha is set.
void copyOpaque(const QImage& image, const Rows& canvas, QPoint at)
{
    constexpr int band = 64;
    ImageKernels::forEachInParallel((image.height() + band - 1) / band, [&](int index) {
        for (int y = index * band; y < std::min(image.height(), (index + 1) * band); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QRgb* out = canvas.row(at.y() + y) + at.x();
            for (int x = 0; x < image.width(); ++x)
                out[x] = in[x] | 0xff000000u;
        }
        return true;
    });
}

}  // namespace

std::optional<QImage> decorate(const QImage& input, double scale, const Style& style)
{
    if (input.isNull())
        return std::nullopt;
    const std::optional<Layout> layout = layoutFor(input.size(), scale, style);
    if (!layout)
        return std::nullopt;
    // RGB32 pixels are already opaque premultiplied ones; only other formats
    // need a converted copy.
    const bool opaque = !input.hasAlphaChannel();
    const QImage image = input.format() == QImage::Format_RGB32 || input.format() == QImage::Format_ARGB32_Premultiplied
                             ? input
                             : input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage canvas = PixelBufferPool::shared().image(layout->canvas);
    if (canvas.isNull())
        return std::nullopt;
    const QPoint at = layout->at;
    const Rows canvasRows{canvas.bits(), canvas.bytesPerLine()};
    const auto alpha = [&](int y, QRgb* out) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = opaque ? 0xff000000u : (in[x] & 0xff000000u);
    };
    const auto paint = [&](const Rows& rows, const QRect& tile) { paintImageTile(image, at, rows, tile, false); };
    // An opaque picture is copied beside the shadows, which leave its rectangle alone.
    const auto copy = opaque ? std::function<void()>([&] { copyOpaque(image, canvasRows, at); }) : nullptr;
    if (!drawShadows(canvasRows, *layout, image.size(), style, opaque, alpha, paint, copy))
        return std::nullopt;
    return canvas;
}

namespace {

// An opaque PNG decoded straight into its rectangle of the canvas while the
// shadows, which need only its size, are drawn around it, and the finished rows
// deflated while the rows below are still decoded: no decoded copy of a large
// screenshot, and neither the decode nor the encode waits for the whole of the
// step before it.
std::optional<QByteArray> decorateOpaquePNG(const QByteArray& data, QImageReader& reader, double scale,
                                            const Style& style)
{
    const QSize imageSize = reader.size();
    const std::optional<Layout> layout = layoutFor(imageSize, scale, style);
    if (!layout)
        return std::nullopt;
    QImage canvas = PixelBufferPool::shared().image(layout->canvas);
    if (canvas.isNull())
        return std::nullopt;
    const QPoint at = layout->at;
    const Rows canvasRows{canvas.bits(), canvas.bytesPerLine()};
    // Without layers the canvas may be wholly opaque, which only encode() writes
    // without alpha.
    std::optional<PngEncoder::RowStream> stream;
    if (!style.layers.isEmpty())
        stream.emplace(canvas);
    std::atomic<bool> drawn{false};
    int reported = 0;
    const auto rowsDone = [&](int rows) {
        // A row of the picture is final once the shadows beside it are drawn.
        if (stream && drawn.load(std::memory_order_acquire))
            stream->rowsFinal(at.y() + rows);
        reported = rows;
    };
    bool decoded = false;
    const auto decode = [&] {
        uchar* first = reinterpret_cast<uchar*>(canvasRows.row(at.y()) + at.x());
        if (PngScaledDecoder::decodeOpaqueInto(data, imageSize, first, canvasRows.stride, rowsDone)) {
            decoded = true;
            return;
        }
        // Broken data after some rows were handed on.
        if (reported > 0)
            return;
        QImage view(first, imageSize.width(), imageSize.height(), canvasRows.stride, QImage::Format_RGB32);
        if (!reader.read(&view) || view.isNull() || view.size() != imageSize)
            return;
        // The reader may have put the pixels elsewhere (another format, or a
        // buffer of its own): then they are copied in. In place or not, the
        // spare byte of RGB32 becomes full alpha.
        if (view.constBits() != first || view.format() != QImage::Format_RGB32)
            copyOpaque(view.convertToFormat(QImage::Format_RGB32), canvasRows, at);
        else
            copyOpaque(view, canvasRows, at);
        decoded = true;
    };
    const auto alpha = [&](int, QRgb* out) { std::fill_n(out, imageSize.width(), 0xff000000u); };
    if (!drawShadows(canvasRows, *layout, imageSize, style, true, alpha, {}, decode, &drawn) || !decoded)
        return std::nullopt;
    // The fast writer the flattened annotations use: the decorated image is
    // larger than the screenshot and carries alpha, and the default zlib level
    // would spend most of the call on it.
    return stream ? stream->finish() : PngEncoder::encode(canvas);
}

}  // namespace

std::optional<QByteArray> decoratePNG(const QByteArray& data, double scale, const Style& style)
{
    QBuffer input;
    input.setData(data);
    QImageReader reader(&input);
    if (reader.imageFormat() == QImage::Format_RGB32)
        return decorateOpaquePNG(data, reader, scale, style);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const std::optional<QImage> decorated = decorate(image, scale, style);
    if (!decorated)
        return std::nullopt;
    return PngEncoder::encode(*decorated);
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
