// The pin queue pins every item that gives something, in the order asked,
// however many items in a row give nothing, wherever they stand in a batch
// and across batches; each item and each batch is reported once.
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Pinning/PinQueue.h"
#include "TestSupport/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::PinnedContentPayload;
using NebrikShared::PinnedTextPayload;

struct Outcome {
    QStringList pinned;
    // "batch:item=count" for each item done, "batch done: n" for each batch.
    QStringList reports;
};

// Each batch is a word: a letter is an item that gives a sticker of that
// letter, a dash one that gives nothing (a file gone by the time it is read).
Outcome pinAll(const QStringList& batches, int resolvesAhead)
{
    Platform::ManualScheduler scheduler;
    PinQueue queue(scheduler, 0.008, resolvesAhead);
    Outcome run;
    for (int b = 0; b < batches.size(); ++b) {
        QList<PinQueue::Resolve> items;
        for (const QChar c : batches[b])
            items.append([c]() -> QList<PinnedContentPayload> {
                if (c == u'-')
                    return {};
                return {PinnedContentPayload(PinnedTextPayload{QString(c), QString(), false})};
            });
        queue.add(
            items,
            [&run](const PinnedContentPayload& payload, int, bool) {
                run.pinned.append(payload.get<PinnedTextPayload>()->text);
            },
            [&run, b](int pinned) { run.reports.append(QStringLiteral("%1 done: %2").arg(b).arg(pinned)); },
            [&run, b](qsizetype item, int pinned) {
                run.reports.append(QStringLiteral("%1:%2=%3").arg(b).arg(item).arg(pinned));
            });
    }
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return queue.isIdle();
        },
        30000));
    return run;
}

// What the queue must report for the batches: each item in order, then its batch.
QStringList expectedReports(const QStringList& batches)
{
    QStringList reports;
    for (int b = 0; b < batches.size(); ++b) {
        int pinned = 0;
        for (int i = 0; i < batches[b].size(); ++i) {
            const int count = batches[b][i] == u'-' ? 0 : 1;
            pinned += count;
            reports.append(QStringLiteral("%1:%2=%3").arg(b).arg(i).arg(count));
        }
        reports.append(QStringLiteral("%1 done: %2").arg(b).arg(pinned));
    }
    return reports;
}

TEST(PinQueueTest, ItemsThatGiveNothingNeverStopTheOthersFromBeingPinned)
{
    const struct Row {
        const char* name;
        QStringList batches;
    } rows[] = {
        {"five nothings first", {"-----a"}},
        {"five nothings between", {"a-----b"}},
        {"five nothings last", {"ab-----"}},
        {"nothing at all", {"--------"}},
        {"nothings in every place", {"-a----b-----c------"}},
        {"nothings across batches", {"a---", "--b-", "---", "-----c"}},
        {"one-item batches of nothing", {"-", "-", "-", "-", "-", "a"}},
        {"empty batches among them", {"-----", "", "a", ""}},
    };
    for (const Row& row : rows) {
        QString letters;
        for (const QString& batch : row.batches)
            letters += QString(batch).remove(u'-');
        QStringList expected;
        for (const QChar c : letters)
            expected.append(QString(c));
        for (const int ahead : {1, 2, 4}) {
            SCOPED_TRACE(std::string(row.name) + ", resolving " + std::to_string(ahead) + " ahead");
            const Outcome run = pinAll(row.batches, ahead);
            EXPECT_EQ(run.pinned, expected);
            EXPECT_EQ(run.reports, expectedReports(row.batches));
        }
    }
}

}  // namespace
}  // namespace StiktoApp
