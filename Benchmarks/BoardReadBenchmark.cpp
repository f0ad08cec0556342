// Reading board.json: the memory and time it takes to read the largest board
// the program writes (2,000 stickers with every field filled, 200 groups; see
// LargestBoard.h) from its bytes into a document.
//
// BM_ReadLargestBoard: the bounded reader the program uses, which builds only
// the keys a board knows. Its reference, BM_ReadLargestBoardWholeTree, parses
// the whole text into one QJsonDocument tree first and decodes the same
// document from it. "peak_mib" is how far the process's peak memory (VmHWM,
// reset before each read) rose above what was resident before the read.
#include "Board/LargestBoard.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardDocument.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>

using namespace StiktoApp;

namespace {

long statusField(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(QByteArray(field) + ':')))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

const QByteArray& largestBoardText()
{
    static const QByteArray text = LargestBoard::document().encode();
    return text;
}

void measureRead(benchmark::State& state, const std::function<StickerBoardDocument(const QByteArray&)>& read)
{
    const QByteArray& text = largestBoardText();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        {
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (clear.open(QIODevice::WriteOnly))
                clear.write("5");
        }
        const long before = statusField("VmRSS");
        state.ResumeTiming();
        const StickerBoardDocument document = read(text);
        benchmark::DoNotOptimize(document.stickers.size());
        state.PauseTiming();
        peak = std::max(peak, double(statusField("VmHWM") - before) / 1024);
        if (document.stickers.size() != LargestBoard::stickers)
            state.SkipWithError("the board was not read whole");
        state.ResumeTiming();
    }
    state.counters["peak_mib"] = peak;
    state.counters["text_mib"] = double(text.size()) / (1024 * 1024);
}

void BM_ReadLargestBoard(benchmark::State& state)
{
    measureRead(state, [](const QByteArray& text) { return StickerBoardDocument::decode(text); });
}
BENCHMARK(BM_ReadLargestBoard)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadLargestBoardWholeTree(benchmark::State& state)
{
    measureRead(state,
                [](const QByteArray& text) { return StickerBoardDocument::fromJson(Platform::Json::parse(text)); });
}
BENCHMARK(BM_ReadLargestBoardWholeTree)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
