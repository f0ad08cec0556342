// Mosaic and blur regions, the buffer pool and the screenshot drop shadow.
//
// A 420 x 260 region on a 3840 x 2160 image, blurred at radius 2, 12 and 60 and
// pixellated at blocks 4, 16 and 80: cold (a fresh engine fills the region's
// tiles) and cached (the region again), each beside filtering the whole image.
// The first touch of a fresh 32 MiB buffer beside a pooled one. The drop shadow
// of a 3840 x 2160 PNG screenshot at scale 2 beside decoding and re-encoding the
// same PNG (goal: at most 1.5 times), and at 5K (5120 x 2880, the desktop
// scaled up) beside one plain encode of the same picture by the same writer
// (goal: at most 2 times for the picture form, BM_DecorateImage5K and, with
// the region's round corners, BM_DecorateRounded5K against BM_EncodePNG5K).
// On a loaded machine run them interleaved:
// --benchmark_filter=5K --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true
#include "DesktopScreenshot.h"
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/DropShadowDecorator.h"
#include "NebrikAnnotation/FilteredCopy.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikAnnotation/PngEncoder.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

using namespace NebrikAnnotation;

namespace {

// Something like a desktop screenshot: flat panels, gradients, lines of text.
const QImage& screenshot()
{
    static const QImage image = desktopScreenshot(5);
    return image;
}

const QRect region(1710, 950, 420, 260);

std::shared_ptr<const FilteredCopy> request(MosaicEngine& engine, bool blur, int strength, const QRect& area)
{
    return blur ? engine.blurred(strength, area) : engine.pixelated(strength, area);
}

void regionCold(benchmark::State& state, bool blur)
{
    const int strength = int(state.range(0));
    for (auto _ : state) {
        MosaicEngine engine(screenshot(), PixelBufferPool::shared());
        benchmark::DoNotOptimize(request(engine, blur, strength, region));
    }
}

void regionCached(benchmark::State& state, bool blur)
{
    const int strength = int(state.range(0));
    MosaicEngine engine(screenshot(), PixelBufferPool::shared());
    request(engine, blur, strength, region);
    for (auto _ : state)
        benchmark::DoNotOptimize(request(engine, blur, strength, region));
}

void wholeImage(benchmark::State& state, bool blur)
{
    const int strength = int(state.range(0));
    for (auto _ : state) {
        MosaicEngine engine(screenshot(), PixelBufferPool::shared());
        benchmark::DoNotOptimize(request(engine, blur, strength, QRect()));
    }
}

void BM_BlurRegionCold(benchmark::State& state)
{
    regionCold(state, true);
}
void BM_BlurRegionCached(benchmark::State& state)
{
    regionCached(state, true);
}
void BM_BlurWholeImage(benchmark::State& state)
{
    wholeImage(state, true);
}
void BM_PixellateRegionCold(benchmark::State& state)
{
    regionCold(state, false);
}
void BM_PixellateRegionCached(benchmark::State& state)
{
    regionCached(state, false);
}
void BM_PixellateWholeImage(benchmark::State& state)
{
    wholeImage(state, false);
}

BENCHMARK(BM_BlurRegionCold)->Arg(2)->Arg(12)->Arg(60)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_BlurRegionCached)->Arg(2)->Arg(12)->Arg(60)->Unit(benchmark::kMicrosecond)->MinTime(0.1);
BENCHMARK(BM_BlurWholeImage)->Arg(2)->Arg(12)->Arg(60)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_PixellateRegionCold)->Arg(4)->Arg(16)->Arg(80)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_PixellateRegionCached)->Arg(4)->Arg(16)->Arg(80)->Unit(benchmark::kMicrosecond)->MinTime(0.1);
BENCHMARK(BM_PixellateWholeImage)->Arg(4)->Arg(16)->Arg(80)->Unit(benchmark::kMillisecond)->MinTime(0.3);

constexpr std::size_t bufferBytes = std::size_t(32) << 20;

// A fresh buffer each time, written once: the page faults of a first touch.
void BM_FreshBufferFirstTouch(benchmark::State& state)
{
    for (auto _ : state) {
        void* buffer = std::aligned_alloc(64, bufferBytes);
        std::memset(buffer, 0, bufferBytes);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
}
BENCHMARK(BM_FreshBufferFirstTouch)->Unit(benchmark::kMillisecond)->MinTime(0.3);

void BM_PooledBufferTouch(benchmark::State& state)
{
    PixelBufferPool pool;
    const QSize size(2048, int(bufferBytes / (2048 * 4)));
    for (auto _ : state) {
        QImage image = pool.image(size);
        std::memset(image.bits(), 0, bufferBytes);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PooledBufferTouch)->Unit(benchmark::kMillisecond)->MinTime(0.3);

const QByteArray& screenshotPNG()
{
    static const QByteArray png = [] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(screenshot().convertToFormat(QImage::Format_RGB32));
        return data;
    }();
    return png;
}

void BM_DecoratePNG(benchmark::State& state)
{
    // Once untimed: the first call also starts the thread pool and fills the buffer pool.
    DropShadowDecorator::decoratePNG(screenshotPNG(), 2, DropShadowDecorator::Style::screenshot(),
                                     PixelBufferPool::shared());
    for (auto _ : state)
        benchmark::DoNotOptimize(DropShadowDecorator::decoratePNG(screenshotPNG(), 2,
                                                                  DropShadowDecorator::Style::screenshot(),
                                                                  PixelBufferPool::shared()));
}
BENCHMARK(BM_DecoratePNG)->Unit(benchmark::kMillisecond)->Iterations(6);

// The reference: the same PNG decoded and encoded again, without a shadow.
void BM_ReencodePNG(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer input;
        input.setData(screenshotPNG());
        const QImage image = QImageReader(&input).read();
        QByteArray png;
        QBuffer output(&png);
        output.open(QIODevice::WriteOnly);
        QImageWriter(&output, "png").write(image);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_ReencodePNG)->Unit(benchmark::kMillisecond)->Iterations(6);

// The same reference through the writer decoratePNG uses, so the two ratios
// tell the shadow's cost from the writer's.
void BM_ReencodePNGFastWriter(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer input;
        input.setData(screenshotPNG());
        const QImage image = QImageReader(&input).read();
        benchmark::DoNotOptimize(PngEncoder::encode(image));
    }
}
BENCHMARK(BM_ReencodePNGFastWriter)->Unit(benchmark::kMillisecond)->Iterations(6);

// A 5K screen's capture: the desktop picture drawn at 4/3 its size.
const QImage& screenshot5K()
{
    static const QImage image = screenshot()
                                    .scaled(5120, 2880, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
    return image;
}

const QByteArray& screenshot5KPNG()
{
    static const QByteArray png = PngEncoder::encode(screenshot5K()).value_or(QByteArray());
    return png;
}

void BM_DecoratePNG5K(benchmark::State& state)
{
    DropShadowDecorator::decoratePNG(screenshot5KPNG(), 2, DropShadowDecorator::Style::screenshot(),
                                     PixelBufferPool::shared());
    for (auto _ : state)
        benchmark::DoNotOptimize(DropShadowDecorator::decoratePNG(screenshot5KPNG(), 2,
                                                                  DropShadowDecorator::Style::screenshot(),
                                                                  PixelBufferPool::shared()));
}
BENCHMARK(BM_DecoratePNG5K)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same when the capture's picture is still at hand (the full-screen grab,
// the editor's result): no decode, the margins drawn and every row framed by
// them on its way to the encoder.
void BM_DecorateImage5K(benchmark::State& state)
{
    screenshot5K();
    DropShadowDecorator::decorateToPNG(screenshot5K(), 2, DropShadowDecorator::Style::screenshot(),
                                       PixelBufferPool::shared());
    for (auto _ : state)
        benchmark::DoNotOptimize(DropShadowDecorator::decorateToPNG(screenshot5K(), 2,
                                                                    DropShadowDecorator::Style::screenshot(),
                                                                    PixelBufferPool::shared()));
}
BENCHMARK(BM_DecorateImage5K)->Unit(benchmark::kMillisecond)->Iterations(5);

// The decorated picture drawn whole, then encoded: what the picture form did
// before, for comparison.
void BM_DecorateImageWhole5K(benchmark::State& state)
{
    screenshot5K();
    for (auto _ : state) {
        const std::optional<QImage> decorated =
            DropShadowDecorator::decorate(screenshot5K(), 2, DropShadowDecorator::Style::screenshot(),
                                          PixelBufferPool::shared());
        benchmark::DoNotOptimize(decorated ? PngEncoder::encode(*decorated) : std::nullopt);
    }
}
BENCHMARK(BM_DecorateImageWhole5K)->Unit(benchmark::kMillisecond)->Iterations(5);

// The decorated picture's encode alone: what the picture form cannot go below,
// as the decorated picture has a quarter more pixels, each with alpha.
void BM_EncodeDecorated5K(benchmark::State& state)
{
    const std::optional<QImage> decorated =
        DropShadowDecorator::decorate(screenshot5K(), 2, DropShadowDecorator::Style::screenshot(),
                                      PixelBufferPool::shared());
    for (auto _ : state)
        benchmark::DoNotOptimize(decorated ? PngEncoder::encode(*decorated) : std::nullopt);
}
BENCHMARK(BM_EncodeDecorated5K)->Unit(benchmark::kMillisecond)->Iterations(5);

// A region copy's picture: its corners cut round at 16 px (8 pt at scale 2),
// then shadowed. Only the rows with translucent pixels are drawn whole.
void BM_DecorateRounded5K(benchmark::State& state)
{
    const QImage rounded = AnnotationRenderer::rounded(screenshot5K(), 16, PixelBufferPool::shared());
    DropShadowDecorator::decorateToPNG(rounded, 2, DropShadowDecorator::Style::screenshot(), PixelBufferPool::shared());
    for (auto _ : state)
        benchmark::DoNotOptimize(DropShadowDecorator::decorateToPNG(rounded, 2,
                                                                    DropShadowDecorator::Style::screenshot(),
                                                                    PixelBufferPool::shared()));
}
BENCHMARK(BM_DecorateRounded5K)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: the capture encoded once, as it is delivered without a shadow.
void BM_EncodePNG5K(benchmark::State& state)
{
    screenshot5K();
    for (auto _ : state)
        benchmark::DoNotOptimize(PngEncoder::encode(screenshot5K()));
}
BENCHMARK(BM_EncodePNG5K)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
