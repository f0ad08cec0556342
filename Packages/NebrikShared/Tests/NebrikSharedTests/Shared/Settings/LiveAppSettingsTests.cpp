// The live copy of the settings: publishing only real changes, observers in
// order, and tokens that keep their observer exactly as long as they live.
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikShared;

namespace {

AppSettings changed(int seconds)
{
    AppSettings s = AppSettings::defaultSettings();
    s.captureCardDismissSeconds = seconds;
    return s;
}

TEST(LiveAppSettingsTest, AnEqualRecordPublishesNothing)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    QSignalSpy published(&live, &LiveAppSettings::settingsChanged);
    int calls = 0;
    auto token = live.observe([&](const AppSettings&) { ++calls; });
    EXPECT_EQ(calls, 0);  // not called at registration

    live.update(AppSettings::defaultSettings());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(published.count(), 0);

    live.update(changed(20));
    live.update(changed(20));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(live.settings().captureCardDismissSeconds, 20);
    EXPECT_EQ(published.first().first().value<AppSettings>().captureCardDismissSeconds, 20);
}

TEST(LiveAppSettingsTest, ObserversRunInRegistrationOrderOncePerChange)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    QStringList calls;
    auto a =
        live.observe([&](const AppSettings& s) { calls << QStringLiteral("A%1").arg(s.captureCardDismissSeconds); });
    auto b =
        live.observe([&](const AppSettings& s) { calls << QStringLiteral("B%1").arg(s.captureCardDismissSeconds); });
    live.update(changed(1));
    live.update(changed(2));
    EXPECT_EQ(calls, (QStringList{"A1", "B1", "A2", "B2"}));
}

TEST(LiveAppSettingsTest, AFieldNoObserverCaresAboutStillCallsEveryObserver)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    int calls = 0;
    auto token = live.observe([&](const AppSettings&) { ++calls; });
    AppSettings s = AppSettings::defaultSettings();
    s.syncFileContentMB = 1;
    live.update(s);
    EXPECT_EQ(calls, 1);
}

TEST(LiveAppSettingsTest, ARecordHoldingNaNIsNeverEqual)
{
    AppSettings s = AppSettings::defaultSettings();
    s.windowOriginX = std::nan("");
    LiveAppSettings live(s);
    int calls = 0;
    auto token = live.observe([&](const AppSettings&) { ++calls; });
    live.update(s);
    EXPECT_EQ(calls, 1);
}

TEST(LiveAppSettingsTest, ReleasingATokenRemovesOnlyItsObserver)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    int a = 0;
    int b = 0;
    auto tokenA = std::make_unique<LiveAppSettings::ObservationToken>(live.observe([&](const AppSettings&) { ++a; }));
    auto tokenB = live.observe([&](const AppSettings&) { ++b; });
    live.update(changed(1));
    tokenA.reset();
    EXPECT_EQ(live.observerCount(), 1);
    live.update(changed(2));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    // A moved token keeps the observer; the moved-from one releases nothing.
    LiveAppSettings::ObservationToken moved = std::move(tokenB);
    EXPECT_EQ(live.observerCount(), 1);
    live.update(changed(3));
    EXPECT_EQ(b, 3);
}

TEST(LiveAppSettingsTest, ObserversAddedDuringARoundWaitForTheNext)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    int late = 0;
    std::optional<LiveAppSettings::ObservationToken> lateToken;
    std::optional<LiveAppSettings::ObservationToken> first;
    first = live.observe([&](const AppSettings&) {
        if (!lateToken)
            lateToken = live.observe([&](const AppSettings&) { ++late; });
    });
    live.update(changed(1));
    EXPECT_EQ(late, 0);
    live.update(changed(2));
    EXPECT_EQ(late, 1);
}

TEST(LiveAppSettingsTest, ObserversReleasedDuringARoundAreStillCalledInIt)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    int second = 0;
    std::optional<LiveAppSettings::ObservationToken> secondToken;
    auto first = live.observe([&](const AppSettings&) { secondToken.reset(); });
    secondToken = live.observe([&](const AppSettings&) { ++second; });
    live.update(changed(1));
    EXPECT_EQ(second, 1);
    live.update(changed(2));
    EXPECT_EQ(second, 1);
}

TEST(LiveAppSettingsTest, DirectAssignmentPublishesWithoutCallingObservers)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    QSignalSpy published(&live, &LiveAppSettings::settingsChanged);
    int calls = 0;
    auto token = live.observe([&](const AppSettings&) { ++calls; });
    live.setSettings(AppSettings::defaultSettings());
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(calls, 0);
}

TEST(LiveAppSettingsTest, ReleasingATokenAfterItsSettingsAreGoneTouchesNoFreedSettings)
{
    auto live = std::make_unique<LiveAppSettings>(AppSettings::defaultSettings());
    auto token = live->observe([](const AppSettings&) {});
    live.reset();
    // Releasing it must not touch the destroyed object.
    {
        LiveAppSettings::ObservationToken released = std::move(token);
    }
    // Nothing to compare: a use of the freed object fails this under scripts/test-sanitized.
}

TEST(LiveAppSettingsTest, ATokenReleasedOnAnotherThreadRemovesOnTheMainThread)
{
    LiveAppSettings live(AppSettings::defaultSettings());
    auto token = std::make_unique<LiveAppSettings::ObservationToken>(live.observe([](const AppSettings&) {}));
    std::unique_ptr<QThread> thread(QThread::create([&] { token.reset(); }));
    thread->start();
    thread->wait();
    EXPECT_EQ(live.observerCount(), 1);  // not yet: removal waits for the main thread
    EXPECT_TRUE(TestSupport::waitUntil([&] { return live.observerCount() == 0; }));
}

TEST(LiveAppSettingsTest, SharedIsTheNamedInstanceWhileItLives)
{
    ASSERT_FALSE(LiveAppSettings::hasShared());
    {
        LiveAppSettings named(AppSettings::defaultSettings());
        LiveAppSettings::setShared(&named);
        EXPECT_EQ(&LiveAppSettings::shared(), &named);
        LiveAppSettings::setShared(&named);  // naming it again changes nothing
        EXPECT_EQ(&LiveAppSettings::shared(), &named);
    }
    EXPECT_FALSE(LiveAppSettings::hasShared()) << "an instance that ended is no longer handed out";
}

TEST(LiveAppSettingsDeathTest, AskingBeforeTheRootMadeItFailsClearly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LiveAppSettings::shared(), "before the composition root made the live settings");
    EXPECT_DEATH(
        {
            LiveAppSettings first(AppSettings::defaultSettings());
            LiveAppSettings second(AppSettings::defaultSettings());
            LiveAppSettings::setShared(&first);
            LiveAppSettings::setShared(&second);
        },
        "a second live settings");
}

}  // namespace
