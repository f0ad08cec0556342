// The output end of a capture.
// - A 1920 × 1080 screenshot delivered to a capture card, warm: from the PNG
//   to the card's window exposed with its picture drawn (goal: at most 50 ms).
// - Saving a 20 MiB PNG into the save folder (under its dated name, never over
//   a file, flushed to the disk) beside `cp` of the same file into the same
//   folder, in the same run (goal: at most 1.3 times `cp`); and beside `cp`
//   followed by `sync` of the copy, which shows what the flush itself costs.
//
// Needs a display: scripts/bench runs it on the test desktop.
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardController.h"
#include "NebrikShared/Capture/CaptureCard/UI/CaptureCardWindow.h"
#include "NebrikShared/Capture/CaptureOutputPolicy.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "PaintWatcher.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

using namespace NebrikShared;

namespace {

QByteArray screenshot1080()
{
    static const QByteArray png = [] {
        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(232, 236, 242));
        QRandomGenerator random(3);
        for (int i = 0; i < 30; ++i)
            painter.fillRect(QRect(random.bounded(1700), random.bounded(900), 100 + random.bounded(600),
                                   60 + random.bounded(300)),
                             QColor::fromHsv(random.bounded(360), 80, 200));
        painter.setPen(QColor(30, 30, 30));
        for (int y = 30; y < 1080; y += 28)
            painter.drawText(40, y, QStringLiteral("A line of a window someone captured, number %1").arg(y));
        painter.end();
        return *NebrikAnnotation::PngEncoder::encode(image);
    }();
    return png;
}

// Noise does not compress: about 20 MiB of PNG.
const QByteArray& bigPng()
{
    static const QByteArray png = [] {
        QImage image(2600, 2700, QImage::Format_RGB32);
        QRandomGenerator random(11);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        return *NebrikAnnotation::PngEncoder::encode(image);
    }();
    return png;
}

void BM_DeliveryToMappedCard(benchmark::State& state)
{
    const QByteArray png = screenshot1080();
    Platform::SystemScheduler scheduler;
    CaptureCardWindow* last = nullptr;
    CaptureCardController cards(
        {[&last, &scheduler] {
             auto window =
                 std::make_unique<CaptureCardWindow>(CaptureCardView::Services{scheduler, nullptr, nullptr, {}},
                                                     Platform::ScreenList::system(), Platform::WindowStack::shared());
             last = window.get();
             return window;
         },
         Platform::ScreenList::system(), scheduler});
    AppSettings settings;
    settings.captureCardDismissSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        CaptureCardItem item;
        item.image = QImage::fromData(png, "png");
        item.title = QStringLiteral("Stikto Screenshot.png");
        item.onCopy = [] {};
        cards.show(item, settings);
        PaintWatcher watcher;
        last->view()->installEventFilter(&watcher);
        QWidget* widget = last->widget();
        while (!(watcher.painted && widget->windowHandle() && widget->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        last->view()->removeEventFilter(&watcher);
        cards.dismiss(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

struct SaveFolder {
    QTemporaryDir dir{QDir::homePath() + QStringLiteral("/.cache/stikto-bench-XXXXXX")};
    QString path() const { return dir.path() + QStringLiteral("/Pictures"); }
};

void BM_WritePNGToDisk20MiB(benchmark::State& state)
{
    const QByteArray& png = bigPng();
    SaveFolder folder;
    const QString target = folder.path();
    const CaptureSaveFolder saveFolder(QStringLiteral("bench.bookmark"), QStringLiteral("bench.path"),
                                       [target] { return target; });
    Platform::UserDefaults defaults;
    const QDateTime at = QDateTime::currentDateTime();
    for (auto _ : state) {
        const auto path = CaptureOutputPolicy::writePNGToDisk(png, at, BuildTarget::stiktoDirect, defaults, saveFolder);
        if (!path) {
            state.SkipWithError("the PNG was not written");
            break;
        }
        state.PauseTiming();
        QFile::remove(*path);
        state.ResumeTiming();
    }
    state.counters["MiB"] = double(png.size()) / (1024 * 1024);
}

// `cp` of the PNG into the save folder; with `flush`, `sync` of the copy after it.
void copyIntoFolder(benchmark::State& state, bool flush)
{
    const QByteArray& png = bigPng();
    SaveFolder folder;
    QDir().mkpath(folder.path());
    const QString source = folder.dir.path() + QStringLiteral("/source.png");
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    file.write(png);
    file.close();
    const QString copy = folder.path() + QStringLiteral("/copy.png");
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    for (auto _ : state) {
        if (!run(QStringLiteral("cp"), {source, copy}) || (flush && !run(QStringLiteral("sync"), {copy}))) {
            state.SkipWithError("cp or sync failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}

void BM_CpSameFile20MiB(benchmark::State& state)
{
    copyIntoFolder(state, false);
}

void BM_CpThenSyncSameFile20MiB(benchmark::State& state)
{
    copyIntoFolder(state, true);
}

}  // namespace

BENCHMARK(BM_DeliveryToMappedCard)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_WritePNGToDisk20MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CpSameFile20MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CpThenSyncSameFile20MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
