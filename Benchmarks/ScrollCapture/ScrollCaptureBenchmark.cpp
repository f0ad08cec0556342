// Scroll stitching speed on a generated text page, 1200 × 900 frames in the
// grab's format (RGB32), scrolled 40 to 160 rows at a time. The goal: a frame
// ingested in at most 1.6 ms. Each stage of ingestion is also timed alone on
// the same frames: the patch, its coarse copy, the overlap search, the
// placement check and storing the new rows.
#include "NebrikShared/Capture/ScrollCapture/ScrollCanvas.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"
#include "ScrollStitcherProbe.h"
#include "ScrollTestDocument.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace NebrikShared;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 900;

struct Capture {
    QImage page;
    std::vector<int> offsets;
    std::vector<QImage> frames;
};

// Frames down a page, each 40 to 160 rows below the one before.
const Capture& capture()
{
    static const Capture c = [] {
        Capture made;
        made.page = ScrollTestDocument::page(kWidth, 9000, 7);
        std::mt19937 random(8);
        for (int offset = 0; offset + kHeight <= made.page.height(); offset += 40 + int(random() % 121)) {
            made.offsets.push_back(offset);
            made.frames.push_back(ScrollTestDocument::cut(made.page, offset, kHeight));
        }
        return made;
    }();
    return c;
}

void BM_ScrollIngestFrame(benchmark::State& state)
{
    const Capture& c = capture();
    std::optional<ScrollStitcher> stitcher;
    std::size_t next = c.frames.size();
    std::int64_t appended = 0;
    for (auto _ : state) {
        if (next == c.frames.size()) {
            state.PauseTiming();
            stitcher.emplace();
            stitcher->ingest(c.frames[0]);
            next = 1;
            state.ResumeTiming();
        }
        // A grab has just written its frame: fresh in the cache, as here.
        state.PauseTiming();
        const QImage frame = c.frames[next++].copy();
        state.ResumeTiming();
        const ScrollStitcher::Result result = stitcher->ingest(frame);
        if (result.kind != ScrollStitcher::Result::Kind::appended) {
            state.SkipWithError("a frame was not placed");
            return;
        }
        appended += result.rows;
    }
    state.counters["rows/frame"] = benchmark::Counter(double(appended), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollIngestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A stitcher that has taken frame k − 1, and the patches of frame k.
struct Stage {
    ScrollStitcher stitcher;
    ScrollPatch patch;
    ScrollPatch coarse;
    int delta = 0;
};
Stage stageAt(std::size_t k)
{
    const Capture& c = capture();
    Stage stage;
    for (std::size_t i = 0; i < k; ++i)
        stage.stitcher.ingest(c.frames[i]);
    stage.patch = *ScrollPatch::fromImage(c.frames[k], 384, ScrollStitcher::trailingInset(kWidth));
    stage.coarse = stage.patch.coarsened(4, 2);
    stage.delta = c.offsets[k] - c.offsets[k - 1];
    return stage;
}

void BM_ScrollStagePatch(benchmark::State& state)
{
    const QImage& frame = capture().frames[5];
    ScrollPatch patch;
    for (auto _ : state) {
        ScrollPatch::fromImage(frame, 384, ScrollStitcher::trailingInset(kWidth), patch);
        benchmark::DoNotOptimize(patch.pixels.data());
    }
}
BENCHMARK(BM_ScrollStagePatch)->Unit(benchmark::kMicrosecond);

void BM_ScrollStageCoarsen(benchmark::State& state)
{
    const Stage stage = stageAt(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.patch.coarsened(4, 2));
}
BENCHMARK(BM_ScrollStageCoarsen)->Unit(benchmark::kMicrosecond);

void BM_ScrollStageOverlapSearch(benchmark::State& state)
{
    Stage stage = stageAt(5);
    ScrollStitcherProbe probe{stage.stitcher};
    for (auto _ : state) {
        const std::optional<int> delta = probe.findDelta(stage.patch, stage.coarse);
        if (delta != stage.delta) {
            state.SkipWithError("wrong displacement");
            return;
        }
    }
}
BENCHMARK(BM_ScrollStageOverlapSearch)->Unit(benchmark::kMicrosecond);

void BM_ScrollStagePlacementCheck(benchmark::State& state)
{
    Stage stage = stageAt(5);
    const ScrollStitcherProbe probe{stage.stitcher};
    const std::vector<float> texture = stage.patch.rowTexture();
    const int cand = probe.viewDocTop() + stage.delta;
    const std::string wanted = "aligned " + std::to_string(cand);
    for (auto _ : state) {
        if (probe.verify(stage.patch, texture, cand, 0, kHeight) != wanted) {
            state.SkipWithError("placement not confirmed");
            return;
        }
    }
}
BENCHMARK(BM_ScrollStagePlacementCheck)->Unit(benchmark::kMicrosecond);

// The copy of the new rows and their push into the coarse document.
void BM_ScrollStageStripStore(benchmark::State& state)
{
    const Stage stage = stageAt(5);
    const QImage& frame = capture().frames[5];
    const int rows = stage.delta;
    ScrollCanvas canvas(192, 4);
    for (auto _ : state) {
        const QImage strip = frame.copy(0, kHeight - rows, kWidth, rows);
        benchmark::DoNotOptimize(strip.constBits());
        canvas.push(stage.patch, kHeight - rows, kHeight);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ScrollStageStripStore)->Unit(benchmark::kMicrosecond);

// A document of 20,000 rows composed at full size, and scaled to 4,000 rows.
void BM_ScrollCompose20000Rows(benchmark::State& state)
{
    static const ScrollStitcher stitcher = [] {
        const QImage page = ScrollTestDocument::page(kWidth, 20000, 9);
        ScrollStitcher made;
        for (int offset = 0;; offset += 600) {
            made.ingest(ScrollTestDocument::cut(page, std::min(offset, 20000 - kHeight), kHeight));
            if (offset >= 20000 - kHeight)
                break;
        }
        return made;
    }();
    if (stitcher.totalHeight() != 20000) {
        state.SkipWithError("the document did not stitch");
        return;
    }
    const std::optional<int> maxHeight = state.range(0) ? std::optional(int(state.range(0))) : std::nullopt;
    for (auto _ : state) {
        const std::optional<QImage> image = stitcher.composited(std::nullopt, maxHeight);
        benchmark::DoNotOptimize(image->constBits());
    }
}
BENCHMARK(BM_ScrollCompose20000Rows)->Arg(0)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
