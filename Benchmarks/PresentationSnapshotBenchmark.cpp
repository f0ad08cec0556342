// A presentation snapshot with the screen behind the ink (goal: at most 1.5 ×
// the full-screen capture of the same monitor), in turns with that capture in
// the same run so that a machine whose load changes meets both alike.
//   PresentationSnapshot/WithBackground  Ctrl+S handed to the presentation's
//       key handler until its PNG bytes arrive: the monitor composed without
//       our chrome, encoded off the main thread. `snapshotMs`, `captureMs`
//       (the reference: the display's grab and the same PNG encoder, request
//       to bytes) and `ratio` (snapshot / capture), means over the run.
// It needs a compositor (the presentation presents nothing without one).
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/UI/PresentationWindows.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/KeyCodes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <benchmark/benchmark.h>

using namespace NebrikShared;

namespace {

double snapshotOnce(PresentationController& controller, double& timestamp)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    bool arrived = false;
    controller.onSnapshot = [&](const QByteArray&) {
        arrived = true;
        loop.quit();
    };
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
    controller.setHost(makePresentationHost(controller, Platform::Scheduler::shared(), defaults));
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
