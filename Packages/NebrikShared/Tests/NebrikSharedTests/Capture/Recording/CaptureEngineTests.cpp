// The engine's bookkeeping around the module: region updates in flight and
// the second look for own windows.
#include "NebrikShared/Capture/Recording/CaptureEngine.h"

#include <functional>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

TEST(SourceRectUpdates, TenRapidUpdatesWhileOneIsInFlightApplyTwice)
{
    QList<QRectF> applied;
    std::function<void()> finish;
    SourceRectUpdates updates([&](const QRectF& rect, std::function<void()> done) {
        applied.append(rect);
        finish = std::move(done);
    });
    for (int i = 0; i < 10; ++i)
        updates.update(QRectF(i, 0, 100, 100));
    ASSERT_EQ(applied.size(), 1);
    std::exchange(finish, nullptr)();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied[0].x(), 0) << "the first runs at once";
    EXPECT_EQ(applied[1].x(), 9) << "the rest collapse into the newest";
    std::exchange(finish, nullptr)();
    EXPECT_EQ(applied.size(), 2) << "nothing pending";
}

TEST(OwnWindows, MissingWindowsAreLookedForOnceMore)
{
    int looks = 0;
    QList<int> slept;
    const auto sleep = [&](int ms) { slept.append(ms); };
    // Listed only on the second look.
    const OwnWindowAdmission late = admitOwnWindows(
        {1, 2},
        [&] {
            return ++looks == 1 ? QList<uint32_t>{1} : QList<uint32_t>{1, 2, 3};
        },
        sleep);
    EXPECT_EQ(late.present, (QList<uint32_t>{1, 2}));
    EXPECT_EQ(late.requested, 2);
    EXPECT_EQ(slept, QList<int>{120});

    // Still missing after the second look: admitted as far as listed.
    looks = 0;
    slept.clear();
    const OwnWindowAdmission partial = admitOwnWindows(
        {1, 2, 5}, [&] { return ++looks, QList<uint32_t>{2}; }, sleep);
    EXPECT_EQ(partial.present, QList<uint32_t>{2});
    EXPECT_EQ(looks, 2) << "no third look";

    looks = 0;
    slept.clear();
    EXPECT_EQ(admitOwnWindows(
                  {7}, [&] { return ++looks, QList<uint32_t>{7}; }, sleep)
                  .present,
              QList<uint32_t>{7});
    EXPECT_EQ(looks, 1);
    EXPECT_TRUE(slept.isEmpty());
}

}  // namespace
