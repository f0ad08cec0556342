// The main thread while a finished 1440 × 30,000 scroll capture is delivered
// through the capture coordinator: its PNG is encoded on the pool and only the
// hand-over to the sink runs on the main thread. Counter `stall_ms`: the longest
// single turn of the event loop from the delivery's start until the sink has
// the PNG (goal: at most 16 ms). Counter `stall_cpu_ms`: the most CPU time the
// main thread itself spent in one such turn; on a loaded machine a long turn
// with next to no CPU time is the thread waiting for a core, not work left on
// it. The reference in the same run encodes the same
// picture on the main thread, the turn a person would feel without the pool.
#include "DesktopScreenshot.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureOutputSink.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace NebrikShared;

namespace {

// A long page: the desktop picture's strips stacked down 30,000 rows.
const QImage& tallCapture()
{
    static const QImage image = [] {
        const QImage desktop = desktopScreenshot(11).convertToFormat(QImage::Format_RGB32);
        QImage tall(1440, 30000, QImage::Format_RGB32);
        QPainter painter(&tall);
        for (int y = 0, strip = 0; y < tall.height(); y += 600, ++strip)
            painter.drawImage(QPoint(0, y), desktop,
                              QRect((strip * 331) % (desktop.width() - 1440), (strip * 97) % (desktop.height() - 600),
                                    1440, 600));
        return tall;
    }();
    return image;
}

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

class ReceivingSink final : public CaptureOutputSink {
public:
    void deliver(const QByteArray& png, bool) override { bytes = png.size(); }
    void deliverFile(const QString&) override {}
    qsizetype bytes = 0;
};

void BM_ScrollCaptureDeliveryStall(benchmark::State& state)
{
    const QImage& image = tallCapture();
    ReceivingSink sink;
    CaptureCoordinatorServices services;
    services.clock = &Platform::Scheduler::shared();
    CaptureCoordinator coordinator(
        sink, nullptr, [] { return AppSettings(); }, services,
        PinnedStickerEnvironment::standard(Platform::UserDefaults::standard(), Platform::Scheduler::shared()));
    double longest = 0, longestCpu = 0, total = 0, call = 0;
    for (auto _ : state) {
        sink.bytes = 0;
        QElapsedTimer whole, turn;
        whole.start();
        turn.start();
        double cpu = threadCpuMs();
        coordinator.deliverScrollCapture(image, 1.0, false);
        double stall = double(turn.nsecsElapsed()) / 1e6;
        longestCpu = std::max(longestCpu, threadCpuMs() - cpu);
        call = std::max(call, stall);
        while (sink.bytes == 0) {
            turn.restart();
            cpu = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            stall = std::max(stall, double(turn.nsecsElapsed()) / 1e6);
            longestCpu = std::max(longestCpu, threadCpuMs() - cpu);
        }
        longest = std::max(longest, stall);
        total += double(whole.nsecsElapsed()) / 1e6;
    }
    state.counters["stall_ms"] = longest;
    state.counters["stall_cpu_ms"] = longestCpu;
    state.counters["call_ms"] = call;
    state.counters["delivered_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_ScrollCaptureDeliveryStall)->Unit(benchmark::kMillisecond)->Iterations(4);

// The reference: the same PNG encoded in one turn of the main thread.
void BM_ScrollCaptureEncodeOnMainThread(benchmark::State& state)
{
    const QImage& image = tallCapture();
    for (auto _ : state)
        benchmark::DoNotOptimize(NebrikAnnotation::PngEncoder::encode(image));
}
BENCHMARK(BM_ScrollCaptureEncodeOnMainThread)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
