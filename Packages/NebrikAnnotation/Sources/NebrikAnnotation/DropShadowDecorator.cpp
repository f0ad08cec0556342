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

using ImageKernels::AlphaRows;

constexpr int shadowTileSide = 256;

// Whether every pixel of a rectangle of the mask has one value: the blur of a
// flat neighbourhood is that value, so only the band near the alpha's edges is
// blurred.
bool isFlat(const AlphaRows& mask, const QRect& rect, uchar& value)
{
    value = mask.constScanLine(rect.top())[rect.left()];
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const uchar* row = mask.constScanLine(y) + rect.left();
        if (std::any_of(row, row + rect.width(), [value](uchar alpha) { return alpha != value; }))
            return false;
    }
    return true;
}

// Rows of a part of the canvas, addressed in the canvas's coordinates, written
// by several threads at once. QImage::scanLine() would touch the image's
// shared bookkeeping from each of them.
struct Rows {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QPoint origin;
    QRgb* at(int x, int y) const
    {
        return reinterpret_cast<QRgb*>(bits + stride * (y - origin.y())) + (x - origin.x());
    }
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

// One layer's shadow over a tile of the canvas: the picture's alpha on the
// canvas (`mask`) blurred by a Gaussian of half the blur as its deviation (the
// rule element shadows follow too), moved down by `drop` and laid over the
// tile as black at the layer's opacity. The margins keep the shadow clear of
// the canvas's edge, so the blur's clamped edge is transparent there.
bool shadeTile(const AlphaRows& mask, const Rows& canvas, const QRect& tile, int drop, double sigma, double opacity,
               int reach, std::vector<QRgb>& scratch, const QRect& keep = {})
{
    // Rows of the tile read the blurred alpha `drop` rows higher; above the
    // canvas it is transparent.
    const QRect maskRect(0, 0, mask.width(), mask.height());
    const QRect read = tile.translated(0, -drop).intersected(maskRect);
    if (read.isEmpty())
        return true;
    const int offset = read.top() + drop - tile.top();
    const double factor = std::clamp(opacity, 0.0, 1.0);
    uchar flat = 0;
    const QRgb* blurred = nullptr;
    if (!isFlat(mask, read.adjusted(-reach, -reach, reach, reach).intersected(maskRect), flat)) {
        scratch.resize(size_t(read.width()) * size_t(read.height()));
        QImage view(reinterpret_cast<uchar*>(scratch.data()), read.width(), read.height(), read.width() * 4,
                    QImage::Format_ARGB32_Premultiplied);
        if (!ImageKernels::gaussianAlphaTile(mask, sigma, read, view))
            return false;
        blurred = scratch.data();
    }
    const std::uint32_t flatAlpha = std::uint32_t(std::lround(flat * factor));
    if (!blurred && flatAlpha == 0)
        return true;
    for (int y = 0; y < read.height(); ++y) {
        const int canvasY = tile.top() + offset + y;
        QRgb* out = canvas.at(tile.left(), canvasY);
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
void paintImageTile(const QImage& image, QPoint at, const Rows& canvas, const QRect& tile)
{
    const QRect part = QRect(at, image.size()).intersected(tile);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y - at.y())) + (part.left() - at.x());
        QRgb* out = canvas.at(part.left(), y);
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

// How many rows at a picture's top and at its bottom hold a pixel that is not
// opaque; every row between them is opaque.
struct Bands {
    int top = 0;
    int bottom = 0;
};

// The picture's alpha on the canvas, which every layer's shadow blurs. An
// opaque picture's takes two rows: one clear, one clear beside the picture and
// full across it. The rows of `bands` (of `picture`, which must then be given)
// carry the picture's own alpha.
AlphaRows opaqueMask(const Layout& layout, QSize imageSize, std::vector<uchar>& storage, Bands bands = {},
                     const QImage* picture = nullptr)
{
    const int width = layout.canvas.width();
    storage.assign(size_t(width) * size_t(2 + bands.top + bands.bottom), 0);
    uchar* const full = storage.data() + width;
    std::fill_n(full + layout.at.x(), imageSize.width(), uchar(255));
    AlphaRows mask{width, std::vector<const uchar*>(size_t(layout.canvas.height()), storage.data())};
    uchar* banded = full + width;
    for (int y = 0; y < imageSize.height(); ++y) {
        const size_t row = size_t(layout.at.y() + y);
        if (y >= bands.top && y < imageSize.height() - bands.bottom) {
            mask.rows[row] = full;
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(picture->constScanLine(y));
        for (int x = 0; x < imageSize.width(); ++x)
            banded[layout.at.x() + x] = uchar(qAlpha(in[x]));
        mask.rows[row] = banded;
        banded += width;
    }
    return mask;
}

// A translucent picture's alpha: its rows with their margins in `rows` (from
// the pool), the rows above and below sharing one clear row.
std::optional<AlphaRows> translucentMask(const QImage& image, const Layout& layout, PixelBufferPool& pool, QImage& rows,
                                         std::vector<uchar>& clear)
{
    const int width = layout.canvas.width();
    rows = pool.image({width, image.height()}, QImage::Format_Alpha8);
    if (rows.isNull())
        return std::nullopt;
    clear.assign(size_t(width), 0);
    AlphaRows mask{width, std::vector<const uchar*>(size_t(layout.canvas.height()), clear.data())};
    uchar* bits = rows.bits();
    const qsizetype stride = rows.bytesPerLine();
    for (int y = 0; y < image.height(); ++y)
        mask.rows[size_t(layout.at.y() + y)] = bits + stride * y;
    constexpr int band = 64;
    ImageKernels::forEachInParallel((image.height() + band - 1) / band, [&](int index) {
        for (int y = index * band; y < std::min(image.height(), (index + 1) * band); ++y) {
            uchar* out = bits + stride * y;
            std::fill_n(out, width, uchar(0));
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out[layout.at.x() + x] = uchar(qAlpha(in[x]));
        }
        return true;
    });
    return mask;
}

// A rectangle of the canvas whose pixels are written to `rows`.
struct Part {
    QRect area;
    Rows rows;
};

// Every layer's shadow of a picture of `imageSize` laid on the parts of the
// canvas, a tile at a time in parallel. When `leaveImage` is set the picture
// is opaque: nothing of the shadows shows under it, so its rectangle is left
// untouched for the picture to be written there, by another thread if need be;
// otherwise `paint` lays the picture over a tile after each layer, so each
// layer's shadow also falls on the picture drawn before it.
//
// The parts are given by their rows, so that a copy of the canvas held
// elsewhere (an encoder reading finished rows) costs no detach. `drawn`, when
// given, is set once the shadows are complete.
bool drawShadows(const std::vector<Part>& parts, const Layout& layout, QSize imageSize, const Style& style,
                 bool leaveImage, const AlphaRows& mask, const std::function<void(const Rows&, const QRect&)>& paint,
                 const std::function<void()>& alongside, std::atomic<bool>* drawn = nullptr)
{
    const double s = layout.scale;
    const QRect placed(layout.at, imageSize);
    std::vector<int> reaches;
    for (const Layer& layer : style.layers)
        reaches.push_back(ImageKernels::gaussianReach(layer.blurRadius * s / 2.0));
    // The tiles of the canvas's grid, cut to each part.
    std::vector<std::pair<const Part*, QRect>> tiles;
    for (const Part& part : parts)
        for (int row = part.area.top() / shadowTileSide; row <= part.area.bottom() / shadowTileSide; ++row)
            for (int column = part.area.left() / shadowTileSide; column <= part.area.right() / shadowTileSide; ++column)
                tiles.emplace_back(&part,
                                   QRect(column * shadowTileSide, row * shadowTileSide, shadowTileSide, shadowTileSide)
                                       .intersected(part.area));
    const QRect keep = leaveImage ? placed : QRect();
    const auto shadows = [&] {
        const bool ok = ImageKernels::forEachInParallel(int(tiles.size()), [&](int index) {
            const Rows& canvas = tiles[size_t(index)].first->rows;
            const QRect& tile = tiles[size_t(index)].second;
            // Kept per thread: a fresh buffer per tile would fault its pages in again.
            thread_local std::vector<QRgb> scratch;
            // Under an opaque picture nothing of the shadows shows.
            if (leaveImage && placed.contains(tile))
                return true;
            for (int y = tile.top(); y <= tile.bottom(); ++y) {
                QRgb* row = canvas.at(tile.left(), y);
                if (y >= keep.top() && y <= keep.bottom()) {
                    for (int x = tile.left(); x <= tile.right(); ++x)
                        if (x < keep.left() || x > keep.right())
                            row[x - tile.left()] = 0;
                } else {
                    std::fill_n(row, tile.width(), QRgb(0));
                }
            }
            if (style.layers.isEmpty() && !leaveImage)
                paint(canvas, tile);
            for (qsizetype i = 0; i < style.layers.size(); ++i) {
                const Layer& layer = style.layers[i];
                if (!shadeTile(mask, canvas, tile, int(std::lround(layer.offsetY * s)), layer.blurRadius * s / 2.0,
                               layer.opacity, reaches[size_t(i)], scratch, keep))
                    return false;
                if (!leaveImage && tile.intersects(placed))
                    paint(canvas, tile);
            }
            return true;
        });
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

// The whole canvas as one part.
std::vector<Part> wholeCanvas(QImage& canvas)
{
    return {{canvas.rect(), {canvas.bits(), canvas.bytesPerLine(), {}}}};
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
            QRgb* out = canvas.at(at.x(), at.y() + y);
            for (int x = 0; x < image.width(); ++x)
                out[x] = in[x] | 0xff000000u;
        }
        return true;
    });
}

// RGB32 pixels are already opaque premultiplied ones; only other formats need
// a converted copy.
QImage premultiplied(const QImage& input)
{
    return input.format() == QImage::Format_RGB32 || input.format() == QImage::Format_ARGB32_Premultiplied
               ? input
               : input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The rows of a premultiplied picture with translucent pixels, when they lie
// only at its top and its bottom, as those of a picture whose corners are cut
// round (an editor's result, too, has an alpha channel it seldom uses). None
// when a row between is not opaque, or no row is. Read in bands in parallel.
std::optional<Bands> translucentBands(const QImage& image)
{
    const int height = image.height();
    std::vector<uchar> opaque(size_t(height), 0);
    constexpr int band = 64;
    ImageKernels::forEachInParallel((height + band - 1) / band, [&](int index) {
        for (int y = index * band; y < std::min(height, (index + 1) * band); ++y)
            opaque[size_t(y)] =
                ImageKernels::isOpaqueRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width());
        return true;
    });
    const auto first = std::find(opaque.begin(), opaque.end(), uchar(1));
    if (first == opaque.end())
        return std::nullopt;
    const auto last = std::find(opaque.rbegin(), opaque.rend(), uchar(1)).base();
    if (std::find(first, last, uchar(0)) != last)
        return std::nullopt;
    return Bands{int(first - opaque.begin()), int(opaque.end() - last)};
}

}  // namespace

std::optional<QImage> decorate(const QImage& input, double scale, const Style& style, PixelBufferPool& pool)
{
    if (input.isNull())
        return std::nullopt;
    const std::optional<Layout> layout = layoutFor(input.size(), scale, style);
    if (!layout)
        return std::nullopt;
    const bool opaque = !input.hasAlphaChannel();
    const QImage image = premultiplied(input);
    QImage canvas = pool.image(layout->canvas);
    if (canvas.isNull())
        return std::nullopt;
    const QPoint at = layout->at;
    const std::vector<Part> parts = wholeCanvas(canvas);
    std::vector<uchar> clear;
    QImage maskRows;
    std::optional<AlphaRows> mask;
    if (style.layers.isEmpty())
        mask.emplace();
    else if (opaque)
        mask = opaqueMask(*layout, image.size(), clear);
    else
        mask = translucentMask(image, *layout, pool, maskRows, clear);
    if (!mask)
        return std::nullopt;
    const auto paint = [&](const Rows& rows, const QRect& tile) { paintImageTile(image, at, rows, tile); };
    // An opaque picture is copied beside the shadows, which leave its rectangle alone.
    const auto copy = opaque ? std::function<void()>([&] { copyOpaque(image, parts.front().rows, at); }) : nullptr;
    if (!drawShadows(parts, *layout, image.size(), style, opaque, *mask, paint, copy))
        return std::nullopt;
    return canvas;
}

std::optional<QByteArray> decorateToPNG(const QImage& input, double scale, const Style& style, PixelBufferPool& pool)
{
    if (input.isNull())
        return std::nullopt;
    const QImage image = premultiplied(input);
    const std::optional<Bands> bands = style.layers.isEmpty()    ? std::nullopt
                                       : input.hasAlphaChannel() ? translucentBands(image)
                                                                 : Bands{};
    if (!bands) {
        const std::optional<QImage> decorated = decorate(input, scale, style, pool);
        return decorated ? PngEncoder::encode(*decorated) : std::nullopt;
    }
    const std::optional<Layout> layout = layoutFor(image.size(), scale, style);
    if (!layout)
        return std::nullopt;
    // Only the margins and the picture's translucent rows are drawn; its
    // opaque rows go to the encoder as they are, framed by their margins a row
    // at a time, so the decorated picture never exists whole.
    const QSize canvas = layout->canvas;
    const QPoint at = layout->at;
    const QRect placed(at, image.size());
    const int opaqueTop = at.y() + bands->top;
    const int opaqueBottom = placed.bottom() - bands->bottom;
    const QRect areas[] = {{0, 0, canvas.width(), opaqueTop},
                           {0, opaqueBottom + 1, canvas.width(), canvas.height() - opaqueBottom - 1},
                           {0, opaqueTop, at.x(), opaqueBottom - opaqueTop + 1},
                           {placed.right() + 1, opaqueTop, canvas.width() - placed.right() - 1,
                            opaqueBottom - opaqueTop + 1}};
    QImage buffers[4];
    std::vector<Part> parts;
    Rows rowsOf[4];
    for (int i = 0; i < 4; ++i) {
        if (areas[i].isEmpty())
            continue;
        buffers[i] = pool.image(areas[i].size());
        if (buffers[i].isNull())
            return std::nullopt;
        rowsOf[i] = {buffers[i].bits(), buffers[i].bytesPerLine(), areas[i].topLeft()};
        parts.push_back({areas[i], rowsOf[i]});
    }
    std::vector<uchar> storage;
    const AlphaRows mask = opaqueMask(*layout, image.size(), storage, *bands, &image);
    // The translucent rows are composed as decorate() composes them; only
    // their parts reach the picture's rectangle, so the opaque rows are never
    // painted.
    const auto paint = [&](const Rows& rows, const QRect& tile) { paintImageTile(image, at, rows, tile); };
    if (!drawShadows(parts, *layout, image.size(), style, false, mask, paint, {}))
        return std::nullopt;
    // Written without alpha, as encode() would, when the margins are opaque too.
    bool opaque = true;
    for (const Part& part : parts)
        for (int y = part.area.top(); opaque && y <= part.area.bottom(); ++y) {
            const QRgb* row = part.rows.at(part.area.left(), y);
            opaque = std::all_of(row, row + part.area.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; });
        }
    const int leftWidth = areas[2].width();
    const int rightWidth = areas[3].width();
    const uchar* const bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    return PngEncoder::encodeRows(canvas, opaque, [&](int y, QRgb* scratch) -> const QRgb* {
        if (y < opaqueTop)
            return rowsOf[0].at(0, y);
        if (y > opaqueBottom)
            return rowsOf[1].at(0, y);
        if (leftWidth > 0)
            std::copy_n(rowsOf[2].at(0, y), leftWidth, scratch);
        const auto* in = reinterpret_cast<const QRgb*>(bits + stride * (y - at.y()));
        QRgb* out = scratch + leftWidth;
        for (int x = 0; x < placed.width(); ++x)
            out[x] = in[x] | 0xff000000u;
        if (rightWidth > 0)
            std::copy_n(rowsOf[3].at(placed.right() + 1, y), rightWidth, out + placed.width());
        return scratch;
    });
}

namespace {

// An opaque PNG decoded straight into its rectangle of the canvas while the
// shadows, which need only its size, are drawn around it, and the finished rows
// deflated while the rows below are still decoded: no decoded copy of a large
// screenshot, and neither the decode nor the encode waits for the whole of the
// step before it.
std::optional<QByteArray> decorateOpaquePNG(const QByteArray& data, QImageReader& reader, double scale,
                                            const Style& style, PixelBufferPool& pool)
{
    const QSize imageSize = reader.size();
    const std::optional<Layout> layout = layoutFor(imageSize, scale, style);
    if (!layout)
        return std::nullopt;
    QImage canvas = pool.image(layout->canvas);
    if (canvas.isNull())
        return std::nullopt;
    const QPoint at = layout->at;
    const std::vector<Part> parts = wholeCanvas(canvas);
    const Rows& canvasRows = parts.front().rows;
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
        uchar* first = reinterpret_cast<uchar*>(canvasRows.at(at.x(), at.y()));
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
    std::vector<uchar> storage;
    const AlphaRows mask = opaqueMask(*layout, imageSize, storage);
    if (!drawShadows(parts, *layout, imageSize, style, true, mask, {}, decode, &drawn) || !decoded)
        return std::nullopt;
    // The fast writer the flattened annotations use: the decorated image is
    // larger than the screenshot and carries alpha, and the default zlib level
    // would spend most of the call on it.
    return stream ? stream->finish() : PngEncoder::encode(canvas);
}

}  // namespace

std::optional<QByteArray> decoratePNG(const QByteArray& data, double scale, const Style& style, PixelBufferPool& pool)
{
    QBuffer input;
    input.setData(data);
    QImageReader reader(&input);
    if (reader.imageFormat() == QImage::Format_RGB32)
        return decorateOpaquePNG(data, reader, scale, style, pool);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const std::optional<QImage> decorated = decorate(image, scale, style, pool);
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
