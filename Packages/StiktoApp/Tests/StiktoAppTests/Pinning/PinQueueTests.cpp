// The pin queue tells, inside each pin, how much is still to be pinned after
// it: the rest of the item, of the batch, and the items of later batches.
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Pinning/PinQueue.h"

#include <QStringList>
#include <gtest/gtest.h>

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

TEST(PinQueue, EachPinKnowsHowMuchWaitsAfterItAcrossItemsAndBatches)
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

}  // namespace
}  // namespace StiktoApp
