// The pin queue pins every item that gives something, in the order asked,
// however many items in a row give nothing, wherever they stand in a batch
// and across batches; each item and each batch is reported once. Inside each
// pin it tells how much is still to be pinned after it: the rest of the item,
// of the batch, and the items of later batches. A resolve that never returns
// (a file on a share that stopped answering) holds up what comes after it no
// longer than the bound, however many there are, and does not hold the queue's
// end.
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Pinning/Queue/PinQueue.h"
#include "TestSupport/TestSupport.h"

#include <QStringList>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace StiktoApp {
namespace {

using NebrikShared::PinnedContentPayload;
using NebrikShared::PinnedTextPayload;

PinQueue::Resolve notes(const QStringList& texts)
{
    return [texts] {
        QList<PinnedContentPayload> payloads;
        for (const QString& text : texts)
            payloads.append(PinnedContentPayload{PinnedTextPayload{text, QString(), false}});
        return payloads;
    };
}

TEST(PinQueueTest, EachPinKnowsHowMuchWaitsAfterItAcrossItemsAndBatches)
{
    Platform::ManualScheduler scheduler;
    PinQueue queue(scheduler);
    QStringList seen;
    const auto pin = [&](const PinnedContentPayload& payload, int, bool) {
        seen.append(payload.get<PinnedTextPayload>()->text + u' ' + QString::number(queue.waitingAfter()));
    };
    queue.add({notes({"a"}), notes({"b", "c"}), notes({})}, pin);
    // A command between them pins nothing and counts for nothing.
    bool commandRan = false;
    queue.add({}, {}, [&](int) { commandRan = true; });
    queue.add({notes({"d"})}, pin);
    queue.add({notes({})}, pin);
    for (int i = 0; i < 10000 && !queue.isIdle(); ++i)
        scheduler.advance(0);
    ASSERT_TRUE(queue.isIdle());
    EXPECT_TRUE(commandRan);
    // An item not resolved yet counts as one; one that gives nothing still counted.
    EXPECT_EQ(seen, (QStringList{"a 4", "b 4", "c 3", "d 1"}));
    EXPECT_EQ(queue.waitingAfter(), 0);
}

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

TEST(PinQueueTest, AResolveThatNeverReturnsIsPassedOverAfterTheBoundAndTheQueueGoesOn)
{
    // Each batch is a word: a letter gives a sticker of that letter, an S
    // never returns while the test runs (it waits for a gate opened at its end).
    const struct Row {
        const char* name;
        QStringList batches;
        QStringList reports;
    } rows[] = {
        {"first of its batch", {"Sa"}, {"0:0=-1", "0:1=1", "0 done: 1"}},
        {"between two", {"aSb"}, {"0:0=1", "0:1=-1", "0:2=1", "0 done: 2"}},
        {"a batch of one, then the next batch", {"S", "b"}, {"0:0=-1", "0 done: 0", "1:0=1", "1 done: 1"}},
        // More than the workers there are: each left behind is replaced.
        {"six in a row",
         {"SSSSSSc"},
         {"0:0=-1", "0:1=-1", "0:2=-1", "0:3=-1", "0:4=-1", "0:5=-1", "0:6=1", "0 done: 1"}},
    };
    for (const Row& row : rows) {
        for (const int ahead : {1, 4}) {
            SCOPED_TRACE(std::string(row.name) + ", resolving " + std::to_string(ahead) + " ahead");
            auto gate = std::make_shared<std::promise<void>>();
            const std::shared_future<void> opened = gate->get_future().share();
            Platform::ManualScheduler scheduler;
            Outcome run;
            {
                const double bound = 0.3;
                auto queue = std::make_unique<PinQueue>(scheduler, 0.008, ahead, bound);
                for (int b = 0; b < row.batches.size(); ++b) {
                    QList<PinQueue::Resolve> items;
                    for (const QChar c : row.batches[b])
                        items.append([c, opened]() -> QList<PinnedContentPayload> {
                            if (c == u'S') {
                                opened.wait();
                                return {PinnedContentPayload(PinnedTextPayload{QStringLiteral("late"), {}, false})};
                            }
                            return {PinnedContentPayload(PinnedTextPayload{QString(c), QString(), false})};
                        });
                    queue->add(
                        items,
                        [&run](const PinnedContentPayload& payload, int, bool) {
                            run.pinned.append(payload.get<PinnedTextPayload>()->text);
                        },
                        [&run, b](int pinned) { run.reports.append(QStringLiteral("%1 done: %2").arg(b).arg(pinned)); },
                        [&run, b](qsizetype item, int pinned) {
                            run.reports.append(QStringLiteral("%1:%2=%3").arg(b).arg(item).arg(pinned));
                        });
                }
                const auto began = std::chrono::steady_clock::now();
                EXPECT_TRUE(TestSupport::waitUntil(
                    [&] {
                        scheduler.advance(0);
                        return queue->isIdle();
                    },
                    30000));
                // Not passed over before the bound: a slow read is waited for.
                EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::duration<double>(bound));
                EXPECT_EQ(run.reports, row.reports);
                QStringList letters;
                for (const QString& batch : row.batches) {
                    const QString given = QString(batch).remove(u'S');
                    for (const QChar c : given)
                        letters.append(QString(c));
                }
                EXPECT_EQ(run.pinned, letters);
                // Ends at once, with the S still not returned.
                const auto ending = std::chrono::steady_clock::now();
                queue.reset();
                EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::seconds(2));
            }
            gate->set_value();
            EXPECT_FALSE(run.pinned.contains(QStringLiteral("late"))) << "a late answer is not pinned";
        }
    }
}

// The bound is for reads that do not return, not for work that progresses,
// and it is waited once for a run of reads that do not return, however long:
// each row is a batch (S never returns while the test runs, W works on the
// processor for one and a half bounds, a letter gives itself), followed by a
// batch "z". A read is taken to wait after a twentieth of the bound, as the
// program's are.
TEST(PinQueueTest, TheBoundIsWaitedOnceForReadsThatDoNotReturnAndNeverForWorkThatProgresses)
{
    const double bound = 2.0;
    const struct Row {
        const char* name;
        QString batch;
        QStringList pinned;
        // How long the queue may take, in bounds.
        double within;
    } rows[] = {
        {"work past the bound", "aWb", {"a", "W", "b", "z"}, 3},
        // More than the workers there ever were: the last ones still get
        // theirs, and the bound is not waited again for each few.
        {"eighty that never return", QString(80, u'S') + u'c', {"c", "z"}, 1.5},
        {"never returning around work", "SSSSSSSSWSSSSSSSSd", {"W", "d", "z"}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto gate = std::make_shared<std::promise<void>>();
        const std::shared_future<void> opened = gate->get_future().share();
        Platform::ManualScheduler scheduler;
        QStringList pinned;
        double took = 0;
        {
            auto queue = std::make_unique<PinQueue>(scheduler, 0.008, 4, bound, bound / 20);
            const auto pin = [&pinned](const PinnedContentPayload& payload, int, bool) {
                pinned.append(payload.get<PinnedTextPayload>()->text);
            };
            QList<PinQueue::Resolve> items;
            for (const QChar c : row.batch)
                items.append([c, opened, bound]() -> QList<PinnedContentPayload> {
                    if (c == u'S')
                        opened.wait();
                    if (c == u'W') {
                        const auto until =
                            std::chrono::steady_clock::now() + std::chrono::duration<double>(1.5 * bound);
                        volatile quint64 spun = 0;
                        while (std::chrono::steady_clock::now() < until)
                            spun = spun + 1;
                    }
                    return {PinnedContentPayload(PinnedTextPayload{QString(c), QString(), false})};
                });
            queue->add(items, pin);
            queue->add({notes({"z"})}, pin);
            const auto began = std::chrono::steady_clock::now();
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] {
                    scheduler.advance(0);
                    return queue->isIdle();
                },
                60000));
            took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        }
        gate->set_value();
        EXPECT_EQ(pinned, row.pinned);
        EXPECT_LT(took, row.within * bound);
    }
}

}  // namespace
}  // namespace StiktoApp

namespace StiktoApp {
namespace {

// A place kept for content still being read: what comes before it is pinned
// first, what is added at it is pinned in its stead, and nothing after it
// goes before it is given up, however it is given up.
TEST(PinQueueTest, AKeptPlaceHoldsWhatFollowsUntilItIsGivenUp)
{
    enum class GivenUp { afterFilling, byItsLastCopy, beforeFilling, withoutFilling };
    const struct Row {
        const char* name;
        GivenUp how;
        QStringList pinned;
    } rows[] = {
        {"filled, then released", GivenUp::afterFilling, {"first", "clip 1", "clip 2", "third"}},
        {"dropped without being released", GivenUp::byItsLastCopy, {"first", "clip 1", "clip 2", "third"}},
        {"released before it was filled", GivenUp::beforeFilling, {"first", "third", "clip 1", "clip 2"}},
        {"given up empty", GivenUp::withoutFilling, {"first", "third"}},
    };
    for (const Row& row : rows) {
        Platform::ManualScheduler scheduler;
        PinQueue queue(scheduler);
        QStringList pinned;
        const auto pin = [&](const PinnedContentPayload& payload, int, bool) {
            pinned.append(payload.get<PinnedTextPayload>()->text);
        };
        std::optional<PinQueue::Place> held;
        QStringList atFront;
        queue.add({notes({"first"})}, pin);
        queue.reserve([&](PinQueue::Place place) {
            atFront.append(pinned.join(u','));
            held = std::move(place);
        });
        queue.add({notes({"third"})}, pin);
        const auto settle = [&] {
            for (int i = 0; i < 1000; ++i)
                scheduler.advance(0);
        };
        settle();
        EXPECT_EQ(atFront, QStringList{"first"}) << row.name << ": told once, after what came before";
        EXPECT_EQ(pinned, QStringList{"first"}) << row.name << ": what follows waits";
        ASSERT_TRUE(held.has_value()) << row.name;
        EXPECT_FALSE(queue.isIdle()) << row.name;
        if (row.how == GivenUp::beforeFilling)
            held->release();
        if (row.how != GivenUp::withoutFilling) {
            queue.addAt(*held, {notes({"clip 1"})}, pin);
            queue.addAt(*held, {notes({"clip 2"})}, pin);
        }
        settle();
        if (row.how == GivenUp::afterFilling || row.how == GivenUp::withoutFilling)
            held->release();
        held.reset();
        settle();
        EXPECT_EQ(pinned, row.pinned) << row.name;
        EXPECT_TRUE(queue.isIdle()) << row.name;
    }
}

// A queue that ends with a place still kept ends cleanly: the place given up
// later finds nothing to give up.
TEST(PinQueueTest, APlaceOutlivingItsQueueGivesUpNothing)
{
    Platform::ManualScheduler scheduler;
    std::optional<PinQueue::Place> held;
    {
        PinQueue queue(scheduler);
        queue.reserve([&](PinQueue::Place place) { held = std::move(place); });
        queue.reserve([](PinQueue::Place) {});
        scheduler.advance(0);
        ASSERT_TRUE(held.has_value());
    }
    held->release();
    scheduler.advance(0);
}

}  // namespace
}  // namespace StiktoApp
