// Two per-pin costs that grew with the board.
//
// BM_RecordDistinctPinsIndexed: recording 5,000 distinct notes into an empty
// pin history, each finding its entry (none) through the controller's index.
// Its reference, BM_RecordDistinctPinsLinear, records the same notes through
// PinHistory::recordPin alone, which compares each key with every entry's.
//
// BM_GroupRefresh: one refresh of the sticker groups (ten groups of a hundred)
// with 2,000 live stickers of fake windows, headless: notes of 2 KB and
// pictures. Its reference, BM_GroupRefreshWithSnapshots, is the same refresh
// plus the full snapshot of every sticker it used to take.
#include "Capture/PinnedContent/StickerTestEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/History/PinHistoryIndex.h"

#include <QList>
#include <benchmark/benchmark.h>

using namespace StiktoApp;

namespace {

constexpr int distinctPins = 5000;
constexpr int liveStickers = 2000;

const QList<StickerBoardRecord>& notes()
{
    static const QList<StickerBoardRecord> made = [] {
        QList<StickerBoardRecord> records;
        for (int i = 0; i < distinctPins; ++i) {
            StickerBoardRecord record;
            record.kind = StickerBoardRecord::Kind::text;
            record.text = QStringLiteral("Note %1\nwith a second line").arg(i);
            record.frame = {double(i % 900), double(i % 700), 200, 120};
            records.append(record);
        }
        return records;
    }();
    return made;
}

void recordNotes(benchmark::State& state, bool indexed)
{
    const QDateTime date = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        PinHistory history;
        PinHistoryIndex index;
        for (const StickerBoardRecord& record : notes())
            benchmark::DoNotOptimize(indexed ? index.recordPin(history, record, date)
                                             : history.recordPin(record, date));
        if (history.entries.size() != distinctPins)
            state.SkipWithError("a note was not recorded");
    }
}

void BM_RecordDistinctPinsIndexed(benchmark::State& state)
{
    recordNotes(state, true);
}
BENCHMARK(BM_RecordDistinctPinsIndexed)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecordDistinctPinsLinear(benchmark::State& state)
{
    recordNotes(state, false);
}
BENCHMARK(BM_RecordDistinctPinsLinear)->Unit(benchmark::kMillisecond)->Iterations(5);

// 2,000 stickers of fake windows, ten groups of a hundred of them.
struct Board {
    Board()
    {
        const QString note = QStringLiteral("A line of a longer note. ").repeated(80);
        for (int i = 0; i < liveStickers; ++i)
            manager.pin(i % 4 == 3 ? NebrikShared::imagePayload({200, 150})
                                   : NebrikShared::textPayload(QString::number(i) + note));
        QList<QUuid> ids;
        for (const auto& sticker : manager.liveStickers())
            ids.append(sticker.id);
        for (int g = 0; g < 10; ++g)
            groups.create(QStringLiteral("Group %1").arg(g + 1), ids.mid(g * 100, 100));
        groups.refresh();
    }
    NebrikShared::StickerTestEnvironment test;
    NebrikShared::PinnedImageManager manager{test.environment()};
    StickerGroupController groups{manager};
};

// Left for the end of the process, as the other benchmarks' stickers are.
Board& board()
{
    static Board* made = new Board;
    return *made;
}

void BM_GroupRefresh(benchmark::State& state)
{
    Board& b = board();
    for (auto _ : state)
        b.groups.refresh();
    state.counters["stickers"] = double(b.manager.stickerCount());
}
BENCHMARK(BM_GroupRefresh)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_GroupRefreshWithSnapshots(benchmark::State& state)
{
    Board& b = board();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.manager.snapshots());
        b.groups.refresh();
    }
}
BENCHMARK(BM_GroupRefreshWithSnapshots)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
