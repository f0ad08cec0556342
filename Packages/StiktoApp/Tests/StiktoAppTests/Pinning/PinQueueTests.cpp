// The pin queue tells, inside each pin, whether more is still to be pinned
// after it: the rest of the item, of the batch, or a later batch with items.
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

TEST(PinQueue, EachPinKnowsWhetherMoreFollowsItAcrossItemsAndBatches)
{
    Platform::ManualScheduler scheduler;
    PinQueue queue(scheduler);
    QStringList seen;
    const auto pin = [&](const PinnedContentPayload& payload, int, bool) {
        seen.append(payload.get<PinnedTextPayload>()->text + (queue.hasMoreToPin() ? QStringLiteral(" +") : ""));
    };
    queue.add({notes({"a"}), notes({"b", "c"}), notes({})}, pin);
    // A command between them pins nothing.
    bool commandRan = false;
    queue.add({}, {}, [&](int) { commandRan = true; });
    queue.add({notes({"d"})}, pin);
    queue.add({notes({})}, pin);
    for (int i = 0; i < 10000 && !queue.isIdle(); ++i)
        scheduler.advance(0);
    ASSERT_TRUE(queue.isIdle());
    EXPECT_TRUE(commandRan);
    // The last item of the last batch gives nothing: it still counted as more.
    EXPECT_EQ(seen, (QStringList{"a +", "b +", "c +", "d +"}));

    seen.clear();
    queue.add({notes({"alone"})}, pin);
    for (int i = 0; i < 10000 && !queue.isIdle(); ++i)
        scheduler.advance(0);
    EXPECT_EQ(seen, QStringList{"alone"});
    EXPECT_FALSE(queue.hasMoreToPin());
}

}  // namespace
}  // namespace StiktoApp
