// Capturing the screen of a 1920 × 1080 desktop that shows a busy picture (a
// window full of text over a gradient), beside the screenshot programs of the
// distribution, in the same run.
//
// BM_FullScreenToPng: one iteration runs, in turns so that a machine whose
// load changes meets all alike: our capture (the display's grab, encoded off
// the main thread by the project's PNG encoder, written with QSaveFile, from
// the request until the file is closed), `import -window root FILE.png`
// (ImageMagick) and `xwd -root -silent -out FILE.xwd` (the X distribution's
// own dumper; it writes raw pixels, no PNG). Goal: ours ≤ 0.6 × each.
// Counters, means in ms or bytes: ours (the iteration's time), grab (request
// to the captured display), encode (PNG bytes made), write (the file written
// and closed), import, xwd, their ratios ours/import and ours/xwd, and the
// file sizes png_bytes, import_bytes, xwd_bytes.
//
// BM_FullScreenThroughCoordinator: the same, with our capture started through
// the capture coordinator (its full-screen mode: the display under the pointer,
// encoded on the pool, handed to an output sink that writes the file on the
// pool), in turns with import and with `xwd -root -silent | convert xwd:-
// png:FILE` (the X dumper's picture made a PNG file by ImageMagick), so that
// all three end in a PNG file of the whole screen. Counters: ours, import,
// xwdpng, ours/import and ours/xwdpng (goal ≤ 0.6 each).
//
// BM_WindowList: one pass over 30 windows of the desktop (goal ≤ 5 ms).
// BM_GrabCold / BM_GrabWarm: the whole screen through shared memory, with a
// segment made for each grab beside the kept one.
#include "DesktopScreenshot.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureOutputSink.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/X11/X11ScreenGrabber.h"
#include "Platform/X11/X11WindowList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class Picture final : public QWidget {
public:
    explicit Picture(QImage image) : m_image(std::move(image)) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

// The run's windows, gone before the application is.
std::unique_ptr<Picture> picture;
std::vector<std::unique_ptr<QWidget>> windows;

// The desktop's content for the whole run: a busy picture over the screen.
void showDesktop()
{
    if (picture)
        return;
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    picture =
        std::make_unique<Picture>(desktopScreenshot(7).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture->setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    picture->setGeometry(QRect(QPoint(0, 0), size));
    picture->show();
    QElapsedTimer settle;
    settle.start();
    // Drawn and shown before anything is measured.
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

double runProgram(const QString& program, const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// `first | second`, without a shell; its time in ms, -1 when either failed.
double runPipeline(const QString& first, const QStringList& firstArguments, const QString& second,
                   const QStringList& secondArguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess producer, consumer;
    producer.setStandardOutputProcess(&consumer);
    consumer.start(second, secondArguments);
    producer.start(first, firstArguments);
    const bool produced = producer.waitForFinished(60000) && producer.exitCode() == 0;
    const bool consumed = consumer.waitForFinished(60000) && consumer.exitCode() == 0;
    if (!produced || !consumed)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

struct Ours {
    double total = 0, grab = 0, encode = 0, write = 0;
    qint64 bytes = 0;
};

Ours captureToPng(NebrikShared::SystemDisplayCapturer& capturer, const Platform::ScreenInfo& screen,
                  const QString& path)
{
    Ours ours;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    capturer.capture(screen, [&](std::optional<NebrikShared::CapturedDisplay> display) {
        ours.grab = timer.nsecsElapsed() / 1e6;
        if (!display) {
            loop.quit();
            return;
        }
        QThreadPool::globalInstance()->start([&, image = display->image] {
            QElapsedTimer step;
            step.start();
            const std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(image);
            ours.encode = step.nsecsElapsed() / 1e6;
            step.restart();
            QSaveFile file(path);
            if (png && file.open(QIODevice::WriteOnly) && file.write(*png) == png->size() && file.commit())
                ours.bytes = png->size();
            ours.write = step.nsecsElapsed() / 1e6;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    });
    loop.exec();
    ours.total = timer.nsecsElapsed() / 1e6;
    return ours;
}

void BM_FullScreenToPng(benchmark::State& state)
{
    showDesktop();
    QTemporaryDir dir;
    NebrikShared::SystemDisplayCapturer capturer(Platform::ScreenList::system(),
                                                 NebrikShared::ScreenGrabbing::system());
    const Platform::ScreenInfo screen = Platform::ScreenList::system().screens().value(0);
    const QString ours = dir.filePath(QStringLiteral("ours.png"));
    const QString imported = dir.filePath(QStringLiteral("import.png"));
    const QString dumped = dir.filePath(QStringLiteral("xwd.xwd"));
    double total = 0, grab = 0, encode = 0, write = 0, importMs = 0, xwdMs = 0;
    qint64 bytes = 0;
    int n = 0;
    for (auto _ : state) {
        Ours run;
        double importRun = 0, xwdRun = 0;
        // The order turns with each iteration.
        for (int k = 0; k < 3; ++k) {
            switch ((n + k) % 3) {
            case 0: run = captureToPng(capturer, screen, ours); break;
            case 1:
                importRun =
                    runProgram(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), imported});
                break;
            case 2:
                xwdRun = runProgram(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent"),
                                                            QStringLiteral("-out"), dumped});
                break;
            }
        }
        if (run.bytes == 0 || importRun < 0 || xwdRun < 0) {
            state.SkipWithError("a capture failed");
            return;
        }
        state.SetIterationTime(run.total / 1000);
        total += run.total;
        grab += run.grab;
        encode += run.encode;
        write += run.write;
        bytes = run.bytes;
        importMs += importRun;
        xwdMs += xwdRun;
        ++n;
    }
    if (n == 0)
        return;
    state.counters["ours"] = total / n;
    state.counters["grab"] = grab / n;
    state.counters["encode"] = encode / n;
    state.counters["write"] = write / n;
    state.counters["import"] = importMs / n;
    state.counters["xwd"] = xwdMs / n;
    state.counters["ours/import"] = total / importMs;
    state.counters["ours/xwd"] = total / xwdMs;
    state.counters["png_bytes"] = double(bytes);
    state.counters["import_bytes"] = double(QFileInfo(imported).size());
    state.counters["xwd_bytes"] = double(QFileInfo(dumped).size());
}
BENCHMARK(BM_FullScreenToPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Writes each delivered PNG into a folder on the pool, then says so on the main thread.
class FileSink final : public NebrikShared::CaptureOutputSink {
public:
    explicit FileSink(QString path) : m_path(std::move(path)) {}
    void deliver(const QByteArray& png, bool) override
    {
        QThreadPool::globalInstance()->start([this, png] {
            QSaveFile file(m_path);
            const bool ok = file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
            Platform::MainThread::post([this, ok, size = png.size()] {
                bytes = ok ? size : 0;
                written = true;
            });
        });
    }
    void deliverFile(const QString&) override {}
    bool written = false;
    qint64 bytes = 0;

private:
    QString m_path;
};

void BM_FullScreenThroughCoordinator(benchmark::State& state)
{
    showDesktop();
    QTemporaryDir dir;
    FileSink sink(dir.filePath(QStringLiteral("ours.png")));
    NebrikShared::CaptureToolkit toolkit(NebrikShared::CaptureToolkitServices::system());
    NebrikShared::CaptureBindings::RegionSessions regions(toolkit.regions());
    NebrikShared::CaptureCoordinatorServices services;
    services.clock = &Platform::Scheduler::shared();
    services.screens = &Platform::ScreenList::system();
    services.regions = &regions;
    NebrikShared::CaptureCoordinator coordinator(
        sink, nullptr, [] { return NebrikShared::AppSettings(); }, services,
        NebrikShared::PinnedStickerEnvironment::standard(Platform::UserDefaults::standard(),
                                                         Platform::Scheduler::shared()));
    const QString imported = dir.filePath(QStringLiteral("import.png"));
    const QString converted = dir.filePath(QStringLiteral("xwd.png"));
    double ours = 0, importMs = 0, xwdPngMs = 0;
    int n = 0;
    for (auto _ : state) {
        double run = -1, importRun = -1, xwdPngRun = -1;
        // The order turns with each iteration.
        for (int k = 0; k < 3; ++k) {
            switch ((n + k) % 3) {
            case 0: {
                sink.written = false;
                QElapsedTimer timer;
                timer.start();
                coordinator.captureFullScreen(0);
                while (!sink.written && timer.elapsed() < 30000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                run = sink.written && sink.bytes > 0 ? timer.nsecsElapsed() / 1e6 : -1;
                break;
            }
            case 1:
                importRun =
                    runProgram(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), imported});
                break;
            case 2:
                xwdPngRun = runPipeline(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")},
                                        QStringLiteral("convert"),
                                        {QStringLiteral("xwd:-"), QStringLiteral("png:") + converted});
                break;
            }
        }
        if (run < 0 || importRun < 0 || xwdPngRun < 0) {
            state.SkipWithError("a capture failed");
            return;
        }
        state.SetIterationTime(run / 1000);
        ours += run;
        importMs += importRun;
        xwdPngMs += xwdPngRun;
        ++n;
    }
    if (n == 0)
        return;
    state.counters["ours"] = ours / n;
    state.counters["import"] = importMs / n;
    state.counters["xwdpng"] = xwdPngMs / n;
    state.counters["ours/import"] = ours / importMs;
    state.counters["ours/xwdpng"] = ours / xwdPngMs;
    state.counters["png_bytes"] = double(sink.bytes);
    state.counters["import_bytes"] = double(QFileInfo(imported).size());
    state.counters["xwdpng_bytes"] = double(QFileInfo(converted).size());
}
BENCHMARK(BM_FullScreenThroughCoordinator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_WindowList(benchmark::State& state)
{
    showDesktop();
    if (windows.empty()) {
        for (int i = 0; i < 29; ++i) {
            auto window = std::make_unique<QWidget>();
            window->setWindowTitle(QStringLiteral("window %1").arg(i));
            window->setGeometry(40 + 50 * (i % 10), 60 + 120 * (i / 10), 240, 160);
            window->show();
            windows.push_back(std::move(window));
        }
    }
    Platform::X11::WorkerConnection& connection = Platform::X11::WorkerConnection::shared();
    QElapsedTimer wait;
    wait.start();
    // The desktop's picture window and the trayer panel are on the list too.
    while (Platform::X11WindowList::read(connection).size() < 30 && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    qsizetype count = 0;
    for (auto _ : state)
        count = Platform::X11WindowList::read(connection).size();
    state.counters["windows"] = double(count);
}
BENCHMARK(BM_WindowList)->Unit(benchmark::kMillisecond);

void BM_GrabCold(benchmark::State& state)
{
    showDesktop();
    Platform::X11ScreenGrabber grabber;
    for (auto _ : state) {
        grabber.dropSpareSegments();
        benchmark::DoNotOptimize(grabber.grabShared());
    }
}
BENCHMARK(BM_GrabCold)->Unit(benchmark::kMillisecond);

void BM_GrabWarm(benchmark::State& state)
{
    showDesktop();
    Platform::X11ScreenGrabber grabber;
    grabber.warm();
    for (auto _ : state)
        benchmark::DoNotOptimize(grabber.grabShared());
}
BENCHMARK(BM_GrabWarm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows.clear();
    picture.reset();
    return 0;
}
