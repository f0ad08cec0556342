// The on-device engine against apertium run from the shell on the same text.
// Goal: an engine call costs at most 1.1 × the shell's run + 30 ms, for one
// sentence, 64 segments and 200 KB. Each size is paired with its reference in
// the same run; run the whole program under `taskset -c 0,1` for two cores.
#include "NebrikShared/Shared/Translation/AppleTranslationHost.h"
#include "NebrikShared/Shared/Translation/AppleTranslationProvider.h"
#include "Platform/Translation/ApertiumBatch.h"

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

void BM_EngineCall_ReferenceShell(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.html"));
    QStringList texts;
    for (const TranslationRequest& request : requests(int(state.range(0))))
        texts.append(request.text);
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(Platform::ApertiumBatch::input(texts));
    file.close();
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("apertium -u -f html eng-spa < \"$1\""), QStringLiteral("sh"),
                     input});
        shell.waitForFinished(-1);
        benchmark::DoNotOptimize(shell.readAllStandardOutput().size());
    }
    state.SetLabel(label(int(state.range(0))).toStdString());
}
// Each engine call right beside its reference, so both meet the same load.
BENCHMARK(BM_EngineCall)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall_ReferenceShell)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall_ReferenceShell)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_EngineCall)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineCall_ReferenceShell)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
