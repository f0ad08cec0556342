// The camera bubble's renderer: one 1280 by 720 camera frame cropped, mirrored
// and scaled to a 320 px circle, beside libswscale scaling the same crop
// (bilinear) into a buffer of its own. Goal: at most 1.5 times the reference,
// and at 30 frames a second at most 10 % of one core (`core30fps`, percent).
#include "NebrikShared/Capture/Recording/RecordingCameraFraming.h"
#include "NebrikShared/Capture/Recording/RecordingCameraRenderer.h"
#include "Platform/Camera/CameraSource.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

using NebrikShared::RecordingCameraRenderer;

const QSize source(1280, 720);
const QSize target(320, 320);

void perFrameShare(benchmark::State& state)
{
    // Percent of one core the frames of a second take at 30 frames a second.
    state.counters["core30fps"] =
        benchmark::Counter(1.0 / 3000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CameraRenderer_Circle320(benchmark::State& state)
{
    const QImage frame = Platform::Camera::syntheticFrame(source, 42);
    RecordingCameraRenderer::Parameters parameters;
    parameters.targetPixelSize = target;
    parameters.aspect = 1;
    parameters.mirrored = true;
    QImage out;
    for (auto _ : state) {
        RecordingCameraRenderer::render(frame, parameters, out);
        benchmark::DoNotOptimize(out.constBits());
    }
    perFrameShare(state);
}

void BM_CameraRenderer_SwscaleReference(benchmark::State& state)
{
    const QImage frame = Platform::Camera::syntheticFrame(source, 42);
    const QRect crop = NebrikShared::RecordingCameraFraming::cropRect(QSizeF(source), 1, 1, {}).toRect();
    SwsContext* scale = sws_getContext(crop.width(), crop.height(), AV_PIX_FMT_BGRA, target.width(), target.height(),
                                       AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage out(target, QImage::Format_RGB32);
    for (auto _ : state) {
        const uint8_t* planes[] = {frame.constBits() + qsizetype(crop.y()) * frame.bytesPerLine() + crop.x() * 4};
        const int strides[] = {int(frame.bytesPerLine())};
        uint8_t* outPlanes[] = {out.bits()};
        const int outStrides[] = {int(out.bytesPerLine())};
        sws_scale(scale, planes, strides, 0, crop.height(), outPlanes, outStrides);
        benchmark::DoNotOptimize(out.constBits());
    }
    sws_freeContext(scale);
    perFrameShare(state);
}

}  // namespace

BENCHMARK(BM_CameraRenderer_Circle320)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraRenderer_SwscaleReference)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The test card draws its counter with a font.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
