// How often a width-slider drag writes the saved style defaults: 120 width
// changes over 2 s on the real event loop and clock, with the defaults kept in
// a file. Goal: at most 10 writes a second. The reference is the same drag
// with the record written after every command. Every change runs in a turn
// of its own, and the defaults file is written once per turn that set a
// value, so the sets counted are the file writes.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace NebrikAnnotation;
using NebrikShared::AnnotationEditorController;
using NebrikShared::AnnotationStyleStore;

namespace {

void drag(benchmark::State& state, double writeInterval)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        Platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        Platform::SystemScheduler scheduler;
        AnnotationDocument document;
        document.base = QImage(QSize(800, 600), QImage::Format_ARGB32_Premultiplied);
        document.base.fill(Qt::white);
        NebrikShared::AnnotationEditorOptions options;
        options.defaultsWriteInterval = writeInterval;
        auto editor = std::make_unique<AnnotationEditorController>(document, std::move(options), defaults, scheduler,
                                                                   NebrikAnnotation::PixelBufferPool::shared());
        int writes = 0;
        QObject::connect(&defaults, &Platform::UserDefaults::valueChanged, [&](const QString& key) {
            if (key == AnnotationStyleStore::defaultsKey)
                ++writes;
        });
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        int sent = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            editor->styleCommands().setLineWidth(8 + (sent % 40) * 0.5);
            if (++sent == 120) {
                tick.stop();
                loop.quit();
            }
        });
        const double start = scheduler.uptime();
        tick.start(1000 / 60);
        loop.exec();
        const double seconds = scheduler.uptime() - start;
        editor.reset();  // the last value goes out with the editor
        defaults.synchronize();
        state.counters["changes"] = sent;
        state.counters["seconds"] = seconds;
        state.counters["writes"] = writes;
        state.counters["writes_per_s"] = writes / seconds;
    }
}

void BM_StyleDefaultsSliderDrag(benchmark::State& state)
{
    drag(state, 0.25);
}
BENCHMARK(BM_StyleDefaultsSliderDrag)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StyleDefaultsSliderDragReference(benchmark::State& state)
{
    drag(state, 0);
}
BENCHMARK(BM_StyleDefaultsSliderDragReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
