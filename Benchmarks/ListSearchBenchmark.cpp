// The first search of the main window's lists after a start with 43 MB of
// notes (four notes of 10 million ASCII characters and one of 3 million with
// umlauts, which lower through ICU), the query a word none of them holds, so
// that every note is searched to its end.
//
// BM_FirstSearchAfterStart: the main thread's time for that search once the
// rows have been made (at the start or when the window opens) and their
// lowering, on workers, is done, as when the person types a moment later.
// Goal: under 100 ms. In the same iterations:
//   reference_ms  the way the rows were searched before: every note lowered
//                 whole on the main thread at the first search;
//   lowering_ms   how long the workers took to lower every note after the rows
//                 were made (off the main thread);
//   at_once_ms    the same search the instant the rows are made, the worst
//                 case: it lowers what no worker has started yet and waits
//                 for the rest.
#include "StiktoApp/MainWindow/ListSearch.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace StiktoApp;

namespace {

const QStringList& notes()
{
    static const QStringList made = [] {
        QStringList list;
        const QString line = QStringLiteral("the quick brown fox jumps over the lazy dog, 0123456789\n");
        for (int i = 0; i < 4; ++i)
            list << line.repeated(10'000'000 / line.size());
        const QString umlauts = QStringLiteral("Grüße aus Köln, schöne Straße am Ufer\n");
        list << umlauts.repeated(3'000'000 / umlauts.size());
        return list;
    }();
    return made;
}

QStringList rowParts(const QString& note)
{
    return {QStringLiteral("Note"), QString(), note};
}

// What a row's search text took before: its parts lowered and joined at the
// first search, on the main thread.
QString wholeLowering(const QStringList& parts)
{
    QString joined;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += u'\n';
        joined += ListSearch::lowercased(parts[i]);
    }
    return joined;
}

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_FirstSearchAfterStart(benchmark::State& state)
{
    const QStringList terms = ListSearch::terms(u"zebra");
    double reference = 0;
    double lowering = 0;
    double atOnce = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& note : notes())
            found += ListSearch::matches(wholeLowering(rowParts(note)), terms);
        reference += elapsedMs(timer);

        {
            QList<ListSearch::Haystack> rows;
            for (const QString& note : notes())
                rows.append(ListSearch::Haystack(rowParts(note)));
            timer.restart();
            while (!std::all_of(rows.cbegin(), rows.cend(), [](const auto& row) { return row.isLowered(); }))
                QThread::msleep(1);
            lowering += elapsedMs(timer);

            timer.restart();
            for (const ListSearch::Haystack& row : rows)
                found += ListSearch::matches(row, terms);
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        }

        QList<ListSearch::Haystack> fresh;
        for (const QString& note : notes())
            fresh.append(ListSearch::Haystack(rowParts(note)));
        timer.restart();
        for (const ListSearch::Haystack& row : fresh)
            found += ListSearch::matches(row, terms);
        atOnce += elapsedMs(timer);
    }
    benchmark::DoNotOptimize(found);
    const auto average = [](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
    state.counters["reference_ms"] = average(reference);
    state.counters["lowering_ms"] = average(lowering);
    state.counters["at_once_ms"] = average(atOnce);
}

}  // namespace

BENCHMARK(BM_FirstSearchAfterStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
