// Saving a large board and history again after one record changed, as every
// coalesced save does while stickers are pinned or moved: a board of 5,000
// notes (StickerBoardStore::save) and a history of 5,000 entries
// (PinHistoryStore::save), each into a folder of its own, one record changed
// before each save.
//
// BM_SaveBoardOneChanged/reuse:1 and BM_SaveHistoryOneChanged/reuse:1 write
// the records unchanged since the last save from the pieces it wrote, with
// their asset names; their references, /reuse:0, encode every record again and
// scan the written text for its names, as the stores did before. The saves
// include writing the file (synced); BM_EncodeBoardOneChanged and
// BM_EncodeHistoryOneChanged time the text and its names alone, the same way.
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/BoardCopiesAside.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/History/PinHistoryStore.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace StiktoApp;

namespace {

constexpr int records = 5000;

StickerBoardRecord note(int i)
{
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::text;
    record.text = QStringLiteral("A note pinned from the clipboard, number %1, with a line or two of text. ")
                      .arg(i)
                      .repeated(1 + i % 4);
    record.title = QStringLiteral("Note %1").arg(i);
    record.frame = {40.0 + i % 1900, 30.0 + i % 1000, 320, 180.5};
    record.opacity = 0.95;
    record.baseSize = StickerBoardRecord::Size{320, 180.5};
    record.fontSize = 14;
    if (i % 7 == 0)
        record.asset = QStringLiteral("%1.png").arg(i, 32, 16, QLatin1Char('0'));
    return record;
}

const StickerBoardDocument& largeBoard()
{
    static const StickerBoardDocument board = [] {
        StickerBoardDocument made;
        for (int i = 0; i < records; ++i)
            made.stickers.append(note(i));
        return made;
    }();
    return board;
}

const PinHistory& largeHistory()
{
    static const PinHistory history = [] {
        PinHistory made;
        const QDateTime first(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < records; ++i)
            made.entries.append({QUuid::createUuidV5(QUuid(), QString::number(i)), QStringLiteral("text:%1").arg(i),
                                 note(i), first.addSecs(i), first.addSecs(2 * i),
                                 i % 3 ? std::optional(first.addSecs(3 * i)) : std::nullopt, i % 11 == 0});
        return made;
    }();
    return history;
}

// One record moved a little: a different one each time.
void moveOne(StickerBoardRecord& record, int round)
{
    record.frame.x += round % 2 ? 1 : -1;
}

// Saves the board or history once, then again after each change of one
// record, timing the saves alone.
template <typename Whole, typename Save>
void savedAgain(benchmark::State& state, Whole whole, StickerBoardRecord& (*recordOf)(Whole&, int), Save save)
{
    save(whole);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        moveOne(recordOf(whole, (round * 37) % records), round);
        state.ResumeTiming();
        save(whole);
    }
}

StickerBoardRecord& boardRecord(StickerBoardDocument& board, int i)
{
    return board.stickers[i];
}

StickerBoardRecord& historyRecord(PinHistory& history, int i)
{
    return history.entries[i].record;
}

void BM_SaveBoardOneChanged(benchmark::State& state)
{
    QTemporaryDir folder;
    StickerBoardStore store(folder.path() + QStringLiteral("/Board"));
    store.setReusingPieces(state.range(0) != 0);
    savedAgain(state, largeBoard(), boardRecord,
               [&](const StickerBoardDocument& board) { benchmark::DoNotOptimize(store.save(board).records.size()); });
}

void BM_SaveHistoryOneChanged(benchmark::State& state)
{
    QTemporaryDir folder;
    PinHistoryStore store(folder.path() + QStringLiteral("/history.json"));
    store.setReusingPieces(state.range(0) != 0);
    savedAgain(state, largeHistory(), historyRecord, [&](const PinHistory& history) { store.save(history); });
}

// The text and its names, from the pieces or whole and scanned.
template <typename Whole, typename Pieces>
void encoded(const Whole& whole, bool reusing, Pieces& pieces)
{
    if (reusing) {
        benchmark::DoNotOptimize(whole.encode(pieces).names);
    } else {
        const QByteArray bytes = whole.encode();
        benchmark::DoNotOptimize(BoardCopiesAside::namesIn(bytes));
    }
}

void BM_EncodeBoardOneChanged(benchmark::State& state)
{
    StickerBoardPieces pieces;
    savedAgain(state, largeBoard(), boardRecord,
               [&](const StickerBoardDocument& board) { encoded(board, state.range(0) != 0, pieces); });
}

void BM_EncodeHistoryOneChanged(benchmark::State& state)
{
    PieceCache<PinHistoryEntry> pieces;
    savedAgain(state, largeHistory(), historyRecord,
               [&](const PinHistory& history) { encoded(history, state.range(0) != 0, pieces); });
}

}  // namespace

BENCHMARK(BM_SaveBoardOneChanged)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHistoryOneChanged)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBoardOneChanged)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHistoryOneChanged)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
