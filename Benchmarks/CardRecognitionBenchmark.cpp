// A capture card's text recognition of a screenshot at 8, 12 and 30 megapixels
// (the last is the card's ceiling), through the recogniser the coordinator is
// given: the time until the text is back on the main thread, and the process's
// peak resident memory while it ran (the peak is reset before each run).
// Counters: peak_MiB, before_MiB (resident at the start), grown_MiB.
#include "DesktopScreenshot.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// VmHWM or VmRSS of this process, in MiB.
double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_CardRecognition(benchmark::State& state)
{
    // 16:9 pictures of the given megapixels: the desktop with its lines of text, scaled.
    const double pixels = double(state.range(0)) * 1e6;
    const int width = int(std::sqrt(pixels * 16 / 9));
    const QImage image =
        desktopScreenshot(3).scaled(width, width * 9 / 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto recognize = NebrikShared::CaptureBindings::textRecognizer();
    double peak = 0, before = 0;
    for (auto _ : state) {
        before = statusMiB("VmRSS:");
        resetPeak();
        bool done = false;
        qsizetype characters = 0;
        const auto cancel = recognize(image, [&](std::optional<QString> text) {
            characters = text ? text->size() : 0;
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, statusMiB("VmHWM:"));
        if (!done || characters == 0) {
            state.SkipWithError("no text came back");
            return;
        }
    }
    state.counters["peak_MiB"] = peak;
    state.counters["before_MiB"] = before;
    state.counters["grown_MiB"] = peak - before;
}
BENCHMARK(BM_CardRecognition)->Arg(8)->Arg(12)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
