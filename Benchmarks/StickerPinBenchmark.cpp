// Pin latency: from a 3840 × 2160 PNG on the pasteboard (its representations)
// to the sticker window shown on screen with the picture drawn, beside Qt's own
// decode of the same PNG in the same run. The goal is a pin within 1.3 times the
// decode: the picture is decoded once and what follows costs little.
//
// Needs a display with a window manager: scripts/bench runs it on the test
// desktop.
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "PaintWatcher.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace NebrikShared;

namespace {

// Something like a screenshot: a gradient, panels, lines of text and a photo-like
// noisy area, so that the PNG decodes at a realistic pace.
QByteArray screenshotPng()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 3840, 2160);
    background.setColorAt(0, QColor(236, 239, 244));
    background.setColorAt(1, QColor(200, 210, 226));
    painter.fillRect(image.rect(), background);
    QRandomGenerator random(7);
    for (int i = 0; i < 40; ++i) {
        const QRect panel(random.bounded(3400), random.bounded(1900), 200 + random.bounded(900),
                          80 + random.bounded(500));
        painter.fillRect(panel,
                         QColor::fromHsv(random.bounded(360), 60 + random.bounded(120), 160 + random.bounded(90)));
    }
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(QColor(30, 34, 40));
    for (int y = 40; y < 2160; y += 36)
        painter.drawText(60, y,
                         QStringLiteral("Line %1 of a document that someone pinned to keep an eye on it").arg(y));
    painter.end();
    for (int y = 1200; y < 2000; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 2200; x < 3600; ++x)
            row[x] = qRgb(90 + random.bounded(60), 120 + random.bounded(60), 60 + random.bounded(40));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

const QByteArray& fixture()
{
    static const QByteArray png = screenshotPng();
    return png;
}

// A tiny picture: pinning it costs what showing any sticker window costs on this
// desktop (the window manager, the compositor, the X server), with hardly any
// decoding.
const QByteArray& tinyFixture()
{
    static const QByteArray png = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(200, 60, 40));
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }();
    return png;
}

void BM_QtDecode(benchmark::State& state)
{
    const QByteArray& png = fixture();
    for (auto _ : state) {
        QImage image;
        image.loadFromData(png);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void pinToShown(benchmark::State& state, const QByteArray& png)
{
    // The benchmark's own defaults (in memory) and clock, not the user's.
    Platform::UserDefaults defaults;
    Platform::SystemScheduler scheduler;
    PinnedImageManager manager{NebrikShared::PinnedStickerEnvironment::standard(defaults, scheduler)};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const NebrikCore::Representations representations{{QStringLiteral("public.png"), png}};
        const auto payload = PinnedImagePayloadResolver::payload(NebrikCore::ClipKind::image,
                                                                 QStringLiteral("Pasted image"), representations);
        if (!payload) {
            state.SkipWithError("the PNG did not resolve");
            break;
        }
        const QUuid id = manager.pin(*payload);
        auto* panel = static_cast<PinnedImagePanel*>(manager.controller(id)->window());
        PaintWatcher watcher;
        panel->contentView()->installEventFilter(&watcher);
        while (!(watcher.painted && panel->windowHandle() && panel->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        panel->contentView()->removeEventFilter(&watcher);
        manager.closeSticker(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next pin starts on a settled desktop, not while the compositor still
        // repaints where this sticker was (untimed).
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

void BM_PinToShown(benchmark::State& state)
{
    pinToShown(state, fixture());
}

void BM_PinTinyToShown(benchmark::State& state)
{
    pinToShown(state, tinyFixture());
}

BENCHMARK(BM_QtDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PinToShown)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_PinTinyToShown)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Prints as usual and keeps each benchmark's mean time for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                means[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> means;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto mean = [&](const std::string& prefix) -> double {
        for (const auto& [name, value] : reporter.means)
            if (name.rfind(prefix + "/", 0) == 0 || name == prefix)
                return value;
        return 0;
    };
    const double decode = mean("BM_QtDecode");
    const double pin = mean("BM_PinToShown");
    const double tiny = mean("BM_PinTinyToShown");
    if (decode > 0 && pin > 0)
        std::printf("pin to shown / Qt decode: %.2f (goal: at most 1.30)\n", pin / decode);
    if (decode > 0 && pin > 0 && tiny > 0)
        std::printf("without the window system's own cost (the tiny pin): %.2f\n", (pin - tiny) / decode);
    benchmark::Shutdown();
    return 0;
}
