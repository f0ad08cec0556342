// The translation history file. Goals: loading 2,200 lines at most 50 ms, one
// append at most 2 ms. Each is paired with its reference in the same run:
// reading and splitting the same bytes, appending one line with a plain write,
// and replacing the file atomically with the same bytes as a rewrite.
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Json/JsonCodec.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using NebrikShared::TranslationHistoryStore;
using Entry = TranslationHistoryStore::Entry;

namespace {

const Platform::SystemScheduler systemClock;

Entry entry(int n)
{
    // Sentences of a typical length, as recognised text and its translation.
    return {QStringLiteral("4F1C2A7E-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')),
            QStringLiteral("The quick brown fox number %1 jumps over the lazy dog near the river bank.").arg(n),
            QStringLiteral("Der schnelle braune Fuchs Nummer %1 springt über den faulen Hund am Flussufer.").arg(n),
            QStringLiteral("en"),
            QStringLiteral("de"),
            QStringLiteral("Apertium"),
            QDateTime(QDate(2026, 3, 4), QTime(8, 15, 2, 417), Qt::UTC).addSecs(n),
            false};
}

QByteArray lines(int count)
{
    QByteArray data;
    for (int n = 0; n < count; ++n)
        data += Platform::Json::write(entry(n).toJson([](const QDateTime& d) {
                    return QJsonValue(d.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")));
                })) +
                '\n';
    return data;
}

struct Folder {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/translation-history.jsonl");
};

void BM_HistoryLoad2200(benchmark::State& state)
{
    Folder folder;
    Platform::AtomicFile::write(folder.path, lines(2200));
    for (auto _ : state) {
        TranslationHistoryStore store({folder.path, [] { return true; }}, systemClock);
        benchmark::DoNotOptimize(store.entries(0).size());
    }
}
BENCHMARK(BM_HistoryLoad2200)->Unit(benchmark::kMillisecond);

void BM_HistoryLoad2200_ReferenceReadAndSplit(benchmark::State& state)
{
    Folder folder;
    Platform::AtomicFile::write(folder.path, lines(2200));
    for (auto _ : state) {
        QFile file(folder.path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().split('\n').size());
    }
}
BENCHMARK(BM_HistoryLoad2200_ReferenceReadAndSplit)->Unit(benchmark::kMillisecond);

void BM_HistoryAppend(benchmark::State& state)
{
    Folder folder;
    Platform::AtomicFile::write(folder.path, lines(1000));
    TranslationHistoryStore store({folder.path, [] { return true; }}, systemClock);
    store.entries(0);
    int n = 1000;
    for (auto _ : state) {
        // Kept below the rewrite threshold: every recording is one append.
        if (n == 2150) {
            state.PauseTiming();
            store.removeAll();
            n = 0;
            state.ResumeTiming();
        }
        store.record(entry(n++));
        store.waitUntilIdle();
    }
}
BENCHMARK(BM_HistoryAppend)->Unit(benchmark::kMicrosecond);

void BM_HistoryAppend_ReferencePlainWrite(benchmark::State& state)
{
    Folder folder;
    const QByteArray line = lines(1);
    for (auto _ : state) {
        const int fd = ::open(QFile::encodeName(folder.path).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        benchmark::DoNotOptimize(::write(fd, line.constData(), size_t(line.size())));
        ::close(fd);
    }
}
BENCHMARK(BM_HistoryAppend_ReferencePlainWrite)->Unit(benchmark::kMicrosecond);

void BM_HistoryRewrite2000(benchmark::State& state)
{
    Folder folder;
    Platform::AtomicFile::write(folder.path, lines(2000));
    TranslationHistoryStore store({folder.path, [] { return true; }}, systemClock);
    store.entries(0);
    for (auto _ : state)
        store.remove(QStringLiteral("no such entry"));  // always rewrites
}
BENCHMARK(BM_HistoryRewrite2000)->Unit(benchmark::kMillisecond);

void BM_HistoryRewrite2000_ReferenceAtomicWrite(benchmark::State& state)
{
    Folder folder;
    const QByteArray data = lines(2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform::AtomicFile::write(folder.path, data));
}
BENCHMARK(BM_HistoryRewrite2000_ReferenceAtomicWrite)->Unit(benchmark::kMillisecond);

}  // namespace
