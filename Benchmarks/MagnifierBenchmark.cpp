// The magnifier lens at 60 Hz (goals: a tick, move and grab, within 3 ms; the
// lens running costs at most 15 % of one core).
//   Magnifier/Tick          one tick with the pointer at a new place: the lens
//                           moved, the 104 px square grabbed through shared
//                           memory on the worker and handed back, through the
//                           event loop; `mainMs` is the main thread's share,
//                           `grabMs` the worker's, `tickMs` the two together
//   Magnifier/PlainGetImage the reference: the same square read by a plain
//                           GetImage on a connection of its own
//   Magnifier/Running       the lens on the real clock for 3 s; `core` is the
//                           process's CPU time over wall time, in percent;
//                           the pointer still, then moving every 16 ms (Moving)
#include "NebrikShared/Presentation/UI/PresentationMagnifier.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/resource.h>
#include <xcb/xcb.h>

using namespace NebrikShared;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The desktop's screens with a pointer the benchmark places.
Platform::FixedScreenList screensWithPointer()
{
    return Platform::FixedScreenList(Platform::ScreenList::system().screens(), QPointF(400, 400));
}

void Tick(benchmark::State& state)
{
    Platform::FixedScreenList screens = screensWithPointer();
    Platform::ManualScheduler scheduler;
    Platform::UserDefaults defaults;
    PresentationMagnifier magnifier(screens, scheduler, defaults, Platform::WindowStack::shared());
    magnifier.start();
    QElapsedTimer wait;
    wait.start();
    while (magnifier.grabsDone() < 1 && wait.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    double mainSeconds = 0;
    double grabSeconds = 0;
    int step = 0;
    for (auto _ : state) {
        screens.setPointer(QPointF(300 + (step * 37) % 900, 200 + (step * 53) % 500));
        ++step;
        const int before = magnifier.grabsDone();
        scheduler.advance(1.0 / 60);
        mainSeconds += magnifier.lastTickSeconds();
        while (magnifier.grabsDone() == before)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        grabSeconds += magnifier.lastGrabSeconds();
    }
    state.counters["mainMs"] = benchmark::Counter(mainSeconds * 1000 / double(step));
    state.counters["grabMs"] = benchmark::Counter(grabSeconds * 1000 / double(step));
    state.counters["tickMs"] = benchmark::Counter((mainSeconds + grabSeconds) * 1000 / double(step));
    magnifier.stop();
}

void PlainGetImage(benchmark::State& state)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    int step = 0;
    for (auto _ : state) {
        const int16_t x = int16_t(300 + (step * 37) % 900 - 52);
        const int16_t y = int16_t(200 + (step * 53) % 500 - 52);
        ++step;
        auto* reply =
            xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, x, y, 104, 104, ~0u),
                                nullptr);
        benchmark::DoNotOptimize(reply);
        std::free(reply);
    }
    xcb_disconnect(c);
}

void Running(benchmark::State& state, bool moving)
{
    for (auto _ : state) {
        QTimer mover;
        int step = 0;
        QObject::connect(&mover, &QTimer::timeout, [&step] {
            ++step;
            QCursor::setPos(300 + (step * 7) % 600, 200 + (step * 5) % 400);
        });
        if (moving)
            mover.start(16);
        Platform::UserDefaults defaults;
        PresentationMagnifier magnifier(Platform::ScreenList::system(), Platform::Scheduler::shared(), defaults,
                                        Platform::WindowStack::shared());
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        magnifier.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        magnifier.stop();
        state.counters["core"] = benchmark::Counter((cpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000) * 100);
        state.counters["grabsPerSecond"] = benchmark::Counter(magnifier.grabsDone() / (double(wall.elapsed()) / 1000));
    }
}

}  // namespace

BENCHMARK(Tick)->Name("Magnifier/Tick")->Unit(benchmark::kMillisecond);
BENCHMARK(PlainGetImage)->Name("Magnifier/PlainGetImage")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Running, Still, false)->Name("Magnifier/Running")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Running, Moving, true)->Name("Magnifier/RunningMoving")->Unit(benchmark::kMillisecond)->Iterations(1);
