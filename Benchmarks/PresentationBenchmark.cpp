// A presentation snapshot with the screen behind the ink (goal: at most 1.5 ×
// the full-screen capture of the same monitor), in turns with that capture in
// the same run so that a machine whose load changes meets both alike.
//   PresentationSnapshot/WithBackground  Ctrl+S handed to the presentation's
//       key handler until its PNG bytes arrive: the monitor composed without
//       our chrome, encoded off the main thread. `snapshotMs`, `captureMs`
//       (the reference: the display's grab and the same PNG encoder, request
//       to bytes) and `ratio` (snapshot / capture), means over the run.
//   PresentationEffects/Tick  the 60 Hz pointer tick with the cursor highlight
//       and the spotlight on over two 1920 × 1080 surfaces (goal: at most 2 ms
//       of the main thread): the tick and the repaints it causes, the pointer
//       at a new place each time. `mainMs` per tick; `core` and `picomCore`,
//       the CPU of this process and of picom over 3 s at 60 Hz, in percent of
//       one core. Run it on a 3840 × 1080 desktop (STIKTO_SCREEN=3840x1080x24);
//       STIKTO_TEST_MONITORS names the test monitors program that splits it.
// Both need a compositor (the presentation presents nothing without one).
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationEffectsCoordinator.h"
#include "NebrikShared/Presentation/UI/PresentationWindows.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace NebrikShared;

namespace {

double snapshotOnce(PresentationController& controller, double& timestamp)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    bool arrived = false;
    controller.setOnSnapshot([&](const QByteArray&) {
        arrived = true;
        loop.quit();
    });
    timestamp += 1;
    Platform::KeyboardEvent key{Platform::KeyboardEvent::Type::keyDown, 1, Platform::ModifierFlag::control, timestamp,
                                false};
    controller.keyDown(key, QStringLiteral("s"));
    if (!arrived)
        loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

double captureOnce(SystemDisplayCapturer& capturer, const Platform::ScreenInfo& screen)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    capturer.capture(screen, [&](std::optional<CapturedDisplay> display) {
        if (!display) {
            loop.quit();
            return;
        }
        QThreadPool::globalInstance()->start([&, image = display->image] {
            NebrikAnnotation::PngEncoder::encode(image);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    });
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

void WithBackground(benchmark::State& state)
{
    Platform::UserDefaults defaults;
    PresentationController controller;
    controller.setServices(makePresentationServices(controller, Platform::Scheduler::shared(), defaults,
                                                    Platform::ScreenList::system(), Platform::Pasteboard::general(),
                                                    NebrikAnnotation::PixelBufferPool::shared(),
                                                    Platform::WindowStack::shared()));
    controller.start(true);
    if (!controller.isActive()) {
        state.SkipWithError("nothing presented: no compositor?");
        return;
    }
    // A stroke to keep, and the surfaces drawn, before anything is measured.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    SystemDisplayCapturer capturer(Platform::ScreenList::system(), ScreenGrabbing::system());
    const Platform::ScreenInfo screen = Platform::ScreenList::system().screens().value(0);
    double timestamp = 1000;
    double snapshots = 0, captures = 0;
    int n = 0;
    for (auto _ : state) {
        double snapshot = 0, capture = 0;
        if (n % 2 == 0) {
            snapshot = snapshotOnce(controller, timestamp);
            capture = captureOnce(capturer, screen);
        } else {
            capture = captureOnce(capturer, screen);
            snapshot = snapshotOnce(controller, timestamp);
        }
        state.SetIterationTime(snapshot / 1000);
        snapshots += snapshot;
        captures += capture;
        ++n;
    }
    controller.stop();
    if (n == 0)
        return;
    state.counters["snapshotMs"] = snapshots / n;
    state.counters["captureMs"] = captures / n;
    state.counters["ratio"] = snapshots / captures;
}

}  // namespace

BENCHMARK(WithBackground)
    ->Name("PresentationSnapshot/WithBackground")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

namespace {

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of the calling thread alone.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// picom's CPU seconds from /proc; -1 when it does not run.
double picomCpuSeconds()
{
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "picom")
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        if (fields.size() < 15)
            return -1;
        return (fields[13].toDouble() + fields[14].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

void Tick(benchmark::State& state)
{
    std::unique_ptr<QProcess> monitors;
    const QString program = qEnvironmentVariable("STIKTO_TEST_MONITORS");
    if (!program.isEmpty()) {
        monitors = std::make_unique<QProcess>();
        monitors->start(program, {QStringLiteral("1920x1080+0+0"), QStringLiteral("1920x1080+1920+0")});
        monitors->waitForReadyRead(20000);
        QElapsedTimer settle;
        settle.start();
        while (QGuiApplication::screens().size() < 2 && settle.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    Platform::UserDefaults defaults;
    PresentationPreferences::setScope(PresentationScope::allScreens, defaults);
    PresentationPreferences::setEffect(PresentationEffect::cursor, true, defaults);
    PresentationPreferences::setEffect(PresentationEffect::spotlight, true, defaults);
    Platform::ManualScheduler clock;
    PresentationController controller;
    PresentationServices host =
        makePresentationServices(controller, clock, defaults, Platform::ScreenList::system(),
                                 Platform::Pasteboard::general(), NebrikAnnotation::PixelBufferPool::shared(),
                                 Platform::WindowStack::shared());
    controller.setServices(host);
    controller.start(false);
    auto* coordinator = dynamic_cast<PresentationEffectsCoordinator*>(host.effects.get());
    if (!controller.isActive() || !coordinator) {
        state.SkipWithError("nothing presented: no compositor?");
        return;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    double mainSeconds = 0, tickSeconds = 0, cpuSeconds = 0;
    int step = 0;
    for (auto _ : state) {
        QCursor::setPos(desktop.left() + 100 + (step * 97) % (desktop.width() - 200),
                        desktop.top() + 100 + (step * 53) % (desktop.height() - 200));
        ++step;
        QElapsedTimer tick;
        const double cpuBefore = threadCpuSeconds();
        tick.start();
        coordinator->tickPointer();
        tickSeconds += tick.nsecsElapsed() / 1e9;
        QApplication::processEvents(QEventLoop::AllEvents);
        mainSeconds += tick.nsecsElapsed() / 1e9;
        cpuSeconds += threadCpuSeconds() - cpuBefore;
        state.SetIterationTime(double(tick.nsecsElapsed()) / 1e9);
    }
    state.counters["surfaces"] = double(controller.surfaces().ordered().size());
    state.counters["mainMs"] = mainSeconds * 1000 / double(std::max(step, 1));
    state.counters["tickMs"] = tickSeconds * 1000 / double(std::max(step, 1));
    state.counters["mainCpuMs"] = cpuSeconds * 1000 / double(std::max(step, 1));

    // Three seconds at 60 Hz on the wall clock.
    const double ownBefore = ownCpuSeconds();
    const double picomBefore = picomCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    int frame = 0;
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        QCursor::setPos(desktop.left() + 100 + (frame * 97) % (desktop.width() - 200), desktop.top() + 400);
        ++frame;
        coordinator->tickPointer();
        if (wall.elapsed() >= 3000)
            loop.quit();
    });
    ticker.start(16);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    state.counters["core"] = (ownCpuSeconds() - ownBefore) * 100 / seconds;
    const double picomAfter = picomCpuSeconds();
    state.counters["picomCore"] = picomBefore < 0 ? -1 : (picomAfter - picomBefore) * 100 / seconds;
    controller.stop();
}

}  // namespace

BENCHMARK(Tick)->Name("PresentationEffects/Tick")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
