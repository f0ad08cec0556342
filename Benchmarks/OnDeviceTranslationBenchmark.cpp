// The on-device engine against apertium run from the shell on the same text.
// Goal: an engine call costs at most 1.1 × the shell's run + 30 ms, for one
// sentence, 64 segments and 200 KB. Each size is paired with its reference in
// the same run; run the whole program under `taskset -c 0,1` for two cores.
#include "NebrikShared/Shared/Translation/AppleTranslationHost.h"
#include "NebrikShared/Shared/Translation/AppleTranslationProvider.h"
#include "Platform/Translation/ApertiumBatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using NebrikCore::TranslationRequest;

const QStringList kSentences = {
    QStringLiteral("The meeting has been moved to Thursday afternoon because the room is not free."),
    QStringLiteral("Please bring the signed contract and two copies of your identity card."),
    QStringLiteral("The train to the airport leaves every twenty minutes from the main station."),
    QStringLiteral("We could not find the file you asked for, but we will look again tomorrow."),
    QStringLiteral("Prices include taxes; delivery is free for orders over fifty euros."),
};

// One sentence, 64 segments of a sentence each, or segments up to ~200 KB.
QList<TranslationRequest> requests(int size)
{
    const int count = size == 0 ? 1 : size == 1 ? 64 : 2700;
    QList<TranslationRequest> list;
    for (int i = 0; i < count; ++i)
        list.append({QString::number(i), kSentences[i % kSentences.size()]});
    return list;
}

QString label(int size)
{
    return size == 0   ? QStringLiteral("one sentence")
           : size == 1 ? QStringLiteral("64 segments")
                       : QStringLiteral("200 KB");
}

void BM_EngineCall(benchmark::State& state)
{
    NebrikShared::AppleTranslationHost host;
    NebrikShared::AppleTranslationProvider provider(host, nullptr, true);
    const QList<TranslationRequest> batch = requests(int(state.range(0)));
    qint64 bytes = 0;
    for (const TranslationRequest& request : batch)
        bytes += request.text.toUtf8().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.translate(batch, QStringLiteral("en"), QStringLiteral("es"), {}).size());
    state.SetLabel(label(int(state.range(0))).toStdString());
    state.counters["inputKB"] = double(bytes) / 1024;
}

// The batch as an HTML file, and apertium run on it from the shell.
struct ShellRun {
    explicit ShellRun(int size)
    {
        QStringList texts;
        for (const TranslationRequest& request : requests(size))
            texts.append(request.text);
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        file.write(Platform::ApertiumBatch::input(texts));
    }
    qsizetype operator()() const
    {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("apertium -u -f html eng-spa < \"$1\""), QStringLiteral("sh"),
                     input});
        shell.waitForFinished(-1);
        return shell.readAllStandardOutput().size();
    }
    QTemporaryDir dir;
    QString input = dir.filePath(QStringLiteral("input.html"));
};

void BM_EngineCall_ReferenceShell(benchmark::State& state)
{
    const ShellRun shell(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(shell());
    state.SetLabel(label(int(state.range(0))).toStdString());
}

// Both in every iteration, one right after the other, so that a machine whose
// load changes from second to second still compares like with like.
void BM_EngineBesideShell(benchmark::State& state)
{
    NebrikShared::AppleTranslationHost host;
    NebrikShared::AppleTranslationProvider provider(host, nullptr, true);
    const QList<TranslationRequest> batch = requests(int(state.range(0)));
    const ShellRun shell(int(state.range(0)));
    double engineMs = 0;
    double shellMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(provider.translate(batch, QStringLiteral("en"), QStringLiteral("es"), {}).size());
        engineMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        benchmark::DoNotOptimize(shell());
        shellMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["engineMs"] = engineMs / n;
    state.counters["shellMs"] = shellMs / n;
    // The goal: at most 1.1 x the shell + 30 ms.
    state.counters["goalMs"] = 1.1 * shellMs / n + 30;
    state.SetLabel(label(int(state.range(0))).toStdString());
}
// Each engine call right beside its reference, so both meet the same load.
BENCHMARK(BM_EngineCall)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall_ReferenceShell)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall_ReferenceShell)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineCall_ReferenceShell)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineBesideShell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_EngineBesideShell)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
