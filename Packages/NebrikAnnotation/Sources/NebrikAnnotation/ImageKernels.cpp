#include "NebrikAnnotation/ImageKernels.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace NebrikAnnotation::ImageKernels {

namespace {

// The inner loops, compiled for AVX2 beside the baseline. Each output element
// sums its terms in one fixed order whatever the loop's width, so a pixel comes
// out bit-identical whichever tile computes it.
__attribute__((target_clones("avx2", "default"))) void addWeighted(float* __restrict out, const float* __restrict in,
                                                                   float weight, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] += weight * in[i];
}

// The first term of a sum: the same value as adding it to zero, without
// clearing the buffer first.
__attribute__((target_clones("avx2", "default"))) void setWeighted(float* __restrict out, const float* __restrict in,
                                                                   float weight, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = weight * in[i];
}

__attribute__((target_clones("avx2", "default"))) void sumColumns(std::uint32_t* __restrict sums,
                                                                  const QRgb* __restrict row, int count)
{
    for (int i = 0; i < count; ++i) {
        const QRgb pixel = row[i];
        sums[4 * i + 0] += pixel & 0xff;
        sums[4 * i + 1] += (pixel >> 8) & 0xff;
        sums[4 * i + 2] += (pixel >> 16) & 0xff;
        sums[4 * i + 3] += pixel >> 24;
    }
}

__attribute__((target_clones("avx2", "default"))) void widen(float* __restrict out, const QRgb* __restrict row,
                                                             int count)
{
    for (int i = 0; i < count; ++i) {
        const QRgb pixel = row[i];
        out[4 * i + 0] = float(pixel & 0xff);
        out[4 * i + 1] = float((pixel >> 8) & 0xff);
        out[4 * i + 2] = float((pixel >> 16) & 0xff);
        out[4 * i + 3] = float(pixel >> 24);
    }
}

__attribute__((target_clones("avx2", "default"))) void narrow(QRgb* __restrict out, const float* __restrict in,
                                                              int count)
{
    for (int i = 0; i < count; ++i) {
        const int alpha = std::clamp(int(in[4 * i + 3] + 0.5f), 0, 255);
        // Rounding must not lift a colour above its alpha: the pixel stays premultiplied.
        const int blue = std::clamp(int(in[4 * i + 0] + 0.5f), 0, alpha);
        const int green = std::clamp(int(in[4 * i + 1] + 0.5f), 0, alpha);
        const int red = std::clamp(int(in[4 * i + 2] + 0.5f), 0, alpha);
        out[i] = QRgb(blue | (green << 8) | (red << 16) | (unsigned(alpha) << 24));
    }
}

__attribute__((target_clones("avx2", "default"))) void sumAlphaColumns(std::uint32_t* __restrict sums,
                                                                       const uchar* __restrict row, int count)
{
    for (int i = 0; i < count; ++i)
        sums[i] += row[i];
}

__attribute__((target_clones("avx2", "default"))) void widenAlpha(float* __restrict out, const uchar* __restrict row,
                                                                  int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = float(row[i]);
}

// Black, premultiplied: only the alpha is stored, rounded as `narrow` rounds it.
__attribute__((target_clones("avx2", "default"))) void narrowAlpha(QRgb* __restrict out, const float* __restrict in,
                                                                   int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = QRgb(std::clamp(int(in[i] + 0.5f), 0, 255)) << 24;
}

// The channels the blur carries per pixel: all four of a premultiplied pixel,
// or the one of an alpha mask (the shadow's, whose colour is black).
template <typename Pixel>
struct Channels;

template <>
struct Channels<QRgb> {
    static constexpr int count = 4;
    static std::uint32_t channel(QRgb pixel, int c) { return (pixel >> (8 * c)) & 0xff; }
    static void widen(float* out, const QRgb* row, int n) { ImageKernels::widen(out, row, n); }
    static void sumColumns(std::uint32_t* sums, const QRgb* row, int n) { ImageKernels::sumColumns(sums, row, n); }
    static void narrow(QRgb* out, const float* in, int n) { ImageKernels::narrow(out, in, n); }
};

template <>
struct Channels<uchar> {
    static constexpr int count = 1;
    static std::uint32_t channel(uchar pixel, int) { return pixel; }
    static void widen(float* out, const uchar* row, int n) { widenAlpha(out, row, n); }
    static void sumColumns(std::uint32_t* sums, const uchar* row, int n) { sumAlphaColumns(sums, row, n); }
    static void narrow(QRgb* out, const float* in, int n) { narrowAlpha(out, in, n); }
};

struct BlurPlan {
    int factor = 1;  // box-average factor before blurring
    int radius = 0;  // kernel half-width at the reduced scale
    std::vector<float> kernel;
};

BlurPlan planFor(double sigma)
{
    BlurPlan plan;
    double reduced = sigma;
    if (sigma >= 6) {
        plan.factor = std::max(2, int(std::min(sigma / 4, 1e6)));
        const double f = plan.factor;
        // The box average adds (f^2 - 1) / 12 of variance and the bilinear
        // scale-up f^2 / 6 on average; the blur supplies the rest.
        reduced = std::sqrt(std::max(sigma * sigma - (f * f - 1) / 12 - f * f / 6, 1.0)) / f;
    }
    plan.radius = int(std::ceil(3 * reduced));
    plan.kernel.resize(size_t(2 * plan.radius + 1));
    double total = 0;
    for (int k = -plan.radius; k <= plan.radius; ++k)
        total += plan.kernel[size_t(k + plan.radius)] = float(std::exp(-double(k) * k / (2 * reduced * reduced)));
    for (float& weight : plan.kernel)
        weight = float(weight / total);
    return plan;
}

// Uninitialised working memory: every user writes an element before reading
// it, so a larger buffer is neither cleared nor copied over.
template <typename T>
struct ScratchBuffer {
    std::unique_ptr<T[]> data;
    size_t size = 0;
};

// Working memory of the blur, kept per thread: fresh megabytes for every tile
// would each cost their page faults again.
struct Scratch {
    ScratchBuffer<float> region;
    ScratchBuffer<float> across;
    ScratchBuffer<float> blurred;
    ScratchBuffer<float> padded;
    ScratchBuffer<float> line;
    ScratchBuffer<std::uint32_t> sums;
};

template <typename T>
T* take(ScratchBuffer<T>& buffer, size_t size)
{
    if (buffer.size < size) {
        // Grown by half again, so a thread meeting ever larger tiles soon stops growing.
        const size_t capacity = std::max(size, buffer.size + buffer.size / 2);
        buffer.data.reset();
        buffer.size = 0;
        buffer.data.reset(new T[capacity]);
        buffer.size = capacity;
    }
    return buffer.data.get();
}

// Position in the reduced image of a full pixel's centre.
double reducedPosition(int pixel, int factor)
{
    return (pixel + 0.5) / factor - 0.5;
}

template <typename Pixel, typename Source>
bool blurTile(const Source& source, double sigma, const QRect& tile, QImage& target)
{
    constexpr int C = Channels<Pixel>::count;
    try {
        const BlurPlan plan = planFor(sigma);
        const int f = plan.factor;
        const int radius = plan.radius;
        const int width = source.width();
        const int height = source.height();
        // Reduced pixels the output reads (inclusive), and the region blurred to
        // get them. The exact kernel reads the image itself, clamped at its
        // edges. The reduced one reads the box means of the clamped image, which
        // go on past the image's edge as far as the kernel reaches, so the clamp
        // repeats the edge pixels and not a mean of the pixels beside them.
        int nx0 = tile.left(), nx1 = tile.right(), ny0 = tile.top(), ny1 = tile.bottom();
        int rx0, rx1, ry0, ry1;
        if (f == 1) {
            rx0 = std::max(0, nx0 - radius);
            rx1 = std::min(width - 1, nx1 + radius);
            ry0 = std::max(0, ny0 - radius);
            ry1 = std::min(height - 1, ny1 + radius);
        } else {
            nx0 = int(std::floor(reducedPosition(tile.left(), f)));
            nx1 = int(std::floor(reducedPosition(tile.right(), f))) + 1;
            ny0 = int(std::floor(reducedPosition(tile.top(), f)));
            ny1 = int(std::floor(reducedPosition(tile.bottom(), f))) + 1;
            rx0 = nx0 - radius;
            rx1 = nx1 + radius;
            ry0 = ny0 - radius;
            ry1 = ny1 + radius;
        }
        const int regionWidth = rx1 - rx0 + 1;
        const int regionHeight = ry1 - ry0 + 1;

        thread_local Scratch scratch;
        float* region = take(scratch.region, size_t(regionWidth) * size_t(regionHeight) * C);
        if (f == 1) {
            for (int y = 0; y < regionHeight; ++y)
                Channels<Pixel>::widen(region + size_t(y) * regionWidth * C,
                                       reinterpret_cast<const Pixel*>(source.constScanLine(ry0 + y)) + rx0,
                                       regionWidth);
        } else {
            // Image columns under the region, clamped.
            const int columnStart = int(std::clamp<qint64>(qint64(rx0) * f, 0, width - 1));
            const int columnEnd = int(std::clamp<qint64>((qint64(rx1) + 1) * f - 1, 0, width - 1)) + 1;
            const int span = columnEnd - columnStart;
            std::uint32_t* sums = take(scratch.sums, size_t(span) * C);
            const float count = float(f) * float(f);
            for (int y = 0; y < regionHeight; ++y) {
                std::fill_n(sums, size_t(span) * C, 0u);
                // Rows of this block above and below the image repeat its edge rows.
                const qint64 blockTop = qint64(ry0 + y) * f;
                const int realTop = int(std::clamp<qint64>(blockTop, 0, height));
                const int realBottom = int(std::clamp<qint64>(blockTop + f, 0, height));
                for (int row = realTop; row < realBottom; ++row)
                    Channels<Pixel>::sumColumns(sums,
                                                reinterpret_cast<const Pixel*>(source.constScanLine(row)) + columnStart,
                                                span);
                const int above = int(std::clamp<qint64>(-blockTop, 0, f));
                const int below = int(std::clamp<qint64>(blockTop + f - height, 0, f));
                for (const auto& [row, times] : {std::pair(0, above), std::pair(height - 1, below)}) {
                    if (times == 0)
                        continue;
                    const auto* pixels = reinterpret_cast<const Pixel*>(source.constScanLine(row)) + columnStart;
                    for (int i = 0; i < span; ++i)
                        for (int c = 0; c < C; ++c)
                            sums[size_t(i) * C + size_t(c)] +=
                                Channels<Pixel>::channel(pixels[i], c) * std::uint32_t(times);
                }
                float* out = region + size_t(y) * regionWidth * C;
                for (int x = 0; x < regionWidth; ++x) {
                    const qint64 blockLeft = qint64(rx0 + x) * f;
                    const int realLeft = int(std::clamp<qint64>(blockLeft, 0, width));
                    const int realRight = int(std::clamp<qint64>(blockLeft + f, 0, width));
                    const std::uint64_t left = std::uint64_t(std::clamp<qint64>(-blockLeft, 0, f));
                    const std::uint64_t right = std::uint64_t(std::clamp<qint64>(blockLeft + f - width, 0, f));
                    for (int c = 0; c < C; ++c) {
                        std::uint64_t total = 0;
                        for (int i = realLeft; i < realRight; ++i)
                            total += sums[size_t(i - columnStart) * C + size_t(c)];
                        total += left * sums[size_t(c)] + right * sums[size_t(span - 1) * C + size_t(c)];
                        out[x * C + c] = float(double(total) / count);
                    }
                }
            }
        }

        // Across: every region row, only the needed columns.
        const int columns = nx1 - nx0 + 1;
        const int taps = 2 * radius + 1;
        float* across = take(scratch.across, size_t(columns) * size_t(regionHeight) * C);
        float* padded = take(scratch.padded, size_t(columns + taps - 1) * C);
        for (int y = 0; y < regionHeight; ++y) {
            const float* row = region + size_t(y) * regionWidth * C;
            for (int i = 0; i < columns + taps - 1; ++i) {
                const int x = std::clamp(nx0 - radius + i, rx0, rx1) - rx0;
                std::copy_n(row + x * C, C, padded + i * C);
            }
            float* out = across + size_t(y) * columns * C;
            setWeighted(out, padded, plan.kernel[0], columns * C);
            for (int k = 1; k < taps; ++k)
                addWeighted(out, padded + k * C, plan.kernel[size_t(k)], columns * C);
        }

        // Down: only the needed rows.
        const int rows = ny1 - ny0 + 1;
        float* blurred = take(scratch.blurred, size_t(columns) * size_t(rows) * C);
        for (int y = 0; y < rows; ++y) {
            float* out = blurred + size_t(y) * columns * C;
            for (int k = 0; k < taps; ++k) {
                const int from = std::clamp(ny0 + y - radius + k, ry0, ry1) - ry0;
                const float* in = across + size_t(from) * columns * C;
                if (k == 0)
                    setWeighted(out, in, plan.kernel[0], columns * C);
                else
                    addWeighted(out, in, plan.kernel[size_t(k)], columns * C);
            }
        }

        if (f == 1) {
            for (int y = 0; y < tile.height(); ++y)
                Channels<Pixel>::narrow(reinterpret_cast<QRgb*>(target.scanLine(y)),
                                        blurred + (size_t(y) * columns + size_t(tile.left() - nx0)) * C, tile.width());
            return true;
        }
        // Bilinear scale-up from the reduced blur.
        struct Tap {
            int low;
            int high;
            float t;
        };
        const auto tapsFor = [f](int first, int count, int offset) {
            std::vector<Tap> result(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                const double u = reducedPosition(first + i, f);
                const int low = int(std::floor(u));
                result[size_t(i)] = {low - offset, low + 1 - offset, float(u - low)};
            }
            return result;
        };
        const std::vector<Tap> xs = tapsFor(tile.left(), tile.width(), nx0);
        const std::vector<Tap> ys = tapsFor(tile.top(), tile.height(), ny0);
        float* line = take(scratch.line, size_t(tile.width()) * C);
        for (int y = 0; y < tile.height(); ++y) {
            const Tap& ty = ys[size_t(y)];
            const float* upper = blurred + size_t(ty.low) * columns * C;
            const float* lower = blurred + size_t(ty.high) * columns * C;
            for (int x = 0; x < tile.width(); ++x) {
                const Tap& tx = xs[size_t(x)];
                for (int c = 0; c < C; ++c) {
                    const float top = upper[tx.low * C + c] + tx.t * (upper[tx.high * C + c] - upper[tx.low * C + c]);
                    const float bottom =
                        lower[tx.low * C + c] + tx.t * (lower[tx.high * C + c] - lower[tx.low * C + c]);
                    line[size_t(x) * C + size_t(c)] = top + ty.t * (bottom - top);
                }
            }
            Channels<Pixel>::narrow(reinterpret_cast<QRgb*>(target.scanLine(y)), line, tile.width());
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

int gaussianReach(double sigma)
{
    if (!(sigma > 0))
        return 0;
    const BlurPlan plan = planFor(sigma);
    return int(std::min<qint64>(qint64(plan.radius + 2) * plan.factor, 1 << 30));
}

bool gaussianTile(const QImage& source, double sigma, const QRect& tile, QImage& target)
{
    if (!(sigma > 0)) {
        for (int y = 0; y < tile.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(tile.top() + y)) + tile.left(), tile.width(),
                        reinterpret_cast<QRgb*>(target.scanLine(y)));
        return true;
    }
    return blurTile<QRgb>(source, sigma, tile, target);
}

namespace {

template <typename Source>
bool blurAlphaTile(const Source& alpha, double sigma, const QRect& tile, QImage& target)
{
    if (!(sigma > 0)) {
        for (int y = 0; y < tile.height(); ++y) {
            const uchar* in = alpha.constScanLine(tile.top() + y) + tile.left();
            QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(y));
            for (int x = 0; x < tile.width(); ++x)
                out[x] = QRgb(in[x]) << 24;
        }
        return true;
    }
    return blurTile<uchar>(alpha, sigma, tile, target);
}

}  // namespace

bool gaussianAlphaTile(const QImage& alpha, double sigma, const QRect& tile, QImage& target)
{
    return blurAlphaTile(alpha, sigma, tile, target);
}

bool gaussianAlphaTile(const AlphaRows& alpha, double sigma, const QRect& tile, QImage& target)
{
    return blurAlphaTile(alpha, sigma, tile, target);
}

void pixellateTile(const QImage& source, int block, QPoint anchor, const QRect& tile, QImage& target)
{
    const QRect image = source.rect();
    block = std::max(block, 1);
    // Block index of a pixel along one axis; the whole image is block 0 when a
    // block is as large as the image.
    const bool whole = block >= std::max(image.width(), image.height());
    const auto span = [&](int index, int origin, int size) {
        if (whole)
            return std::pair(0, size);
        const qint64 start = qint64(origin) + qint64(index) * block;
        return std::pair(int(std::clamp<qint64>(start, 0, size)), int(std::clamp<qint64>(start + block, 0, size)));
    };
    const auto indexOf = [&](int pixel, int origin) {
        return whole ? 0 : int(std::floor(double(pixel - origin) / block));
    };
    std::vector<std::uint32_t> sums;
    for (int by = indexOf(tile.top(), anchor.y()); by <= indexOf(tile.bottom(), anchor.y()); ++by) {
        const auto [top, bottom] = span(by, anchor.y(), image.height());
        for (int bx = indexOf(tile.left(), anchor.x()); bx <= indexOf(tile.right(), anchor.x()); ++bx) {
            const auto [left, right] = span(bx, anchor.x(), image.width());
            if (left >= right || top >= bottom)
                continue;
            const int columns = right - left;
            sums.assign(size_t(columns) * 4, 0u);
            std::uint64_t total[4] = {0, 0, 0, 0};
            const auto flush = [&] {
                for (int i = 0; i < columns; ++i)
                    for (int c = 0; c < 4; ++c)
                        total[c] += sums[size_t(i) * 4 + size_t(c)];
                std::fill(sums.begin(), sums.end(), 0u);
            };
            for (int row = top; row < bottom; ++row) {
                sumColumns(sums.data(), reinterpret_cast<const QRgb*>(source.constScanLine(row)) + left, columns);
                // 65,536 rows of 255 still fit the 32-bit column sums.
                if ((row - top) % 65536 == 65535)
                    flush();
            }
            flush();
            const std::uint64_t count = std::uint64_t(columns) * std::uint64_t(bottom - top);
            std::uint32_t mean[4];
            for (int c = 0; c < 4; ++c)
                mean[c] = std::uint32_t((total[c] + count / 2) / count);
            const QRgb pixel = QRgb(mean[0] | (mean[1] << 8) | (mean[2] << 16) | (mean[3] << 24));
            const QRect cell = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(tile);
            for (int row = cell.top(); row <= cell.bottom(); ++row)
                std::fill_n(reinterpret_cast<QRgb*>(target.scanLine(row - tile.top())) + (cell.left() - tile.left()),
                            cell.width(), pixel);
        }
    }
}

bool forEachInParallel(int count, const std::function<bool(int)>& work, const std::function<void()>& alongside)
{
    if (count <= 0) {
        if (alongside)
            alongside();
        return true;
    }
    struct Shared {
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        std::mutex lock;
        std::condition_variable done;
        int running = 0;
    };
    auto shared = std::make_shared<Shared>();
    const auto loop = [shared, &work, count] {
        for (;;) {
            const int index = shared->next.fetch_add(1);
            if (index >= count || shared->failed.load())
                return;
            if (!work(index))
                shared->failed.store(true);
        }
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::min(alongside ? count : count - 1, pool->maxThreadCount() - 1);
    for (int i = 0; i < helpers; ++i) {
        {
            std::lock_guard guard(shared->lock);
            ++shared->running;
        }
        const bool started = pool->tryStart([shared, loop] {
            loop();
            std::lock_guard guard(shared->lock);
            --shared->running;
            shared->done.notify_all();
        });
        if (!started) {
            std::lock_guard guard(shared->lock);
            --shared->running;
            break;
        }
    }
    bool helped = false;
    {
        std::lock_guard guard(shared->lock);
        helped = shared->running > 0;
    }
    if (alongside)
        alongside();
    // With work of its own the caller leaves the items to the pool threads once
    // one has started: an item on the caller could wait on work the raster
    // engine queues behind them.
    if (!alongside || !helped)
        loop();
    std::unique_lock guard(shared->lock);
    shared->done.wait(guard, [&] { return shared->running == 0; });
    return !shared->failed.load();
}

}  // namespace NebrikAnnotation::ImageKernels
