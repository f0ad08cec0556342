// Time for the clip model: durations in seconds, cancellable delayed actions and
// sleeps on the real clock, and the manual clock tests drive.
#include "NebrikCore/Protocols/ManualClock.h"
#include "NebrikCore/Protocols/SystemClock.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using namespace NebrikCore;
using namespace std::chrono_literals;
using TestSupport::waitUntil;

namespace {

// Long enough for a loaded two-core machine.
constexpr int kWaitMs = 30000;

TEST(DurationSeconds, WholeAndFractionalParts)
{
    EXPECT_EQ(seconds(1500ms), 1.5);
    EXPECT_EQ(seconds(0ns), 0.0);
    EXPECT_EQ(seconds(-250ms), -0.25);
    EXPECT_EQ(seconds(1ns), 1e-9);
    EXPECT_EQ(seconds(90min), 5400.0);
}

TEST(DurationSeconds, FromSecondsKeepsEveryInputInRange)
{
    struct Case {
        double seconds;
        Duration expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1.5, 1500ms},
        {0.2, 200ms},
        {-0.25, -250ms},
        {std::nan(""), 0ns},
        {inf, Duration::max()},
        {-inf, Duration::min()},
        {1e300, Duration::max()},
        {-1e300, Duration::min()},
        {9.2e9, Duration::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationFromSeconds(c.seconds).count(), c.expected.count()) << c.seconds;
}

TEST(CancellableTest, CopiesCallOneSharedCallback)
{
    int calls = 0;
    const Cancellable original([&] { ++calls; });
    const Cancellable copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
    copy.cancel();
    original.cancel();
    EXPECT_EQ(calls, 2);
    Cancellable(std::function<void()>()).cancel();  // no callback: nothing to call
}

// The rules of a delayed action on the real clock, run side by side.
TEST(SystemClockSchedule, CancellationRules)
{
    enum class Cancel { never, beforeDeadline, twiceBeforeDeadline, afterRun, twiceAfterRun };
    struct Case {
        const char* name;
        Duration delay;
        Cancel cancel;
        int expectedRuns;
    };
    const Case cases[] = {
        {"zero delay runs at once", 0ms, Cancel::never, 1},
        {"negative delay runs at once", -5s, Cancel::never, 1},
        {"short delay runs", 50ms, Cancel::never, 1},
        {"cancelled before the deadline never runs", 400ms, Cancel::beforeDeadline, 0},
        {"cancelled twice before the deadline never runs", 400ms, Cancel::twiceBeforeDeadline, 0},
        {"cancelled after running ran once", 0ms, Cancel::afterRun, 1},
        {"cancelled twice after running ran once", 0ms, Cancel::twiceAfterRun, 1},
    };
    SystemClock clock;
    struct Run {
        std::atomic<int> count{0};
        std::atomic<bool> onMainThread{false};
    };
    std::vector<std::unique_ptr<Run>> runs;
    std::vector<Cancellable> handles;
    QElapsedTimer elapsed;
    elapsed.start();
    QThread* mainThread = QCoreApplication::instance()->thread();
    for (const Case& c : cases) {
        runs.push_back(std::make_unique<Run>());
        Run* run = runs.back().get();
        handles.push_back(clock.schedule(c.delay, [run, mainThread] {
            run->onMainThread = QThread::currentThread() == mainThread;
            ++run->count;
        }));
        if (c.cancel == Cancel::beforeDeadline || c.cancel == Cancel::twiceBeforeDeadline)
            handles.back().cancel();
        if (c.cancel == Cancel::twiceBeforeDeadline)
            handles.back().cancel();
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].expectedRuns == 0)
            continue;
        ASSERT_TRUE(waitUntil([&] { return runs[i]->count > 0; }, kWaitMs)) << cases[i].name;
        if (cases[i].cancel == Cancel::afterRun || cases[i].cancel == Cancel::twiceAfterRun)
            handles[i].cancel();
        if (cases[i].cancel == Cancel::twiceAfterRun)
            handles[i].cancel();
    }
    // The cancelled deadlines lie before this one; actions are handed on in
    // deadline order.
    std::atomic<bool> witness = false;
    clock.schedule(800ms, [&] { witness = true; });
    ASSERT_TRUE(waitUntil([&] { return witness.load(); }, kWaitMs));
    EXPECT_GE(elapsed.elapsed(), 800);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(runs[i]->count, cases[i].expectedRuns) << cases[i].name;
        EXPECT_FALSE(runs[i]->onMainThread) << cases[i].name;
    }
}

TEST(SystemClockSchedule, ActionsRunSideBySide)
{
    // A slow action must not hold up one that falls due after it.
    SystemClock clock;
    std::atomic<bool> release = false;
    std::atomic<bool> second = false;
    std::atomic<bool> firstDone = false;
    clock.schedule(0ms, [&] {
        waitUntil([&] { return release.load(); }, kWaitMs);
        firstDone = true;
    });
    clock.schedule(20ms, [&] { second = true; });
    EXPECT_TRUE(waitUntil([&] { return second.load(); }, kWaitMs));
    release = true;
    // The slow action reads this frame's variables until it ends.
    EXPECT_TRUE(waitUntil([&] { return firstDone.load(); }, kWaitMs));
}

TEST(SystemClockSchedule, ActionsScheduledWhileTheClockWaitsAllRun)
{
    // The clock's thread waits for the nearest deadline while these arrive, and
    // their number makes the pending list grow into new buffers several times
    // during that wait (the sanitized build catches a wait that still reads the
    // old one).
    SystemClock clock;
    constexpr int count = 3000;
    std::atomic<int> ran = 0;
    std::vector<Cancellable> handles;
    handles.reserve(count);
    for (int i = 0; i < count; ++i)
        handles.push_back(clock.schedule(300ms - std::chrono::microseconds(i * 50), [&] { ++ran; }));
    // Also keeps this frame, which the actions count in, until the last has run.
    EXPECT_TRUE(waitUntil([&] { return ran.load() == count; }, kWaitMs));
}

TEST(SystemClockSleep, CancellationRules)
{
    SystemClock clock;
    {
        // A task cancelled already fails at once instead of waiting.
        std::stop_source stop;
        stop.request_stop();
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_THROW(clock.sleep(60s, stop.get_token()), CancellationError);
        EXPECT_THROW(clock.sleep(0s, stop.get_token()), CancellationError);
        EXPECT_LT(elapsed.elapsed(), 10000);
    }
    {
        // Cancelled while sleeping: ends early with the failure.
        std::stop_source stop;
        std::atomic<bool> sleeping = false;
        std::atomic<bool> threw = false;
        std::atomic<bool> returned = false;
        std::thread sleeper([&] {
            try {
                sleeping = true;
                clock.sleep(120s, stop.get_token());
                returned = true;
            } catch (const CancellationError&) {
                threw = true;
            }
        });
        ASSERT_TRUE(waitUntil([&] { return sleeping.load(); }, kWaitMs));
        stop.request_stop();
        sleeper.join();
        EXPECT_TRUE(threw);
        EXPECT_FALSE(returned);
    }
    {
        QElapsedTimer elapsed;
        elapsed.start();
        clock.sleep(60ms, std::stop_token());
        EXPECT_GE(elapsed.elapsed(), 60);
        clock.sleep(-1s, std::stop_token());  // nothing to wait for
    }
}

TEST(SystemClockTime, NowIsUTCAndUptimeNeverGoesBack)
{
    SystemClock clock;
    const QDateTime now = clock.now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_LT(std::abs(now.msecsTo(QDateTime::currentDateTimeUtc())), 60000);
    const double first = clock.uptime();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(clock.uptime(), first);
}

TEST(ManualClockTest, RunsDueActionsInOrderAtTheirDeadlines)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()), 500.0);
    QStringList log;
    QList<double> seen;
    clock.schedule(2s, [&] { log << "two"; });
    clock.schedule(1s, [&] {
        log << "one-a";
        seen << clock.uptime();
        // Scheduled while running, due within the same advance.
        clock.schedule(500ms, [&] { log << "one-and-a-half"; });
    });
    clock.schedule(1s, [&] { log << "one-b"; });
    const Cancellable dropped = clock.schedule(1s, [&] { log << "cancelled"; });
    clock.schedule(-3s, [&] { log << "negative"; });
    dropped.cancel();
    EXPECT_EQ(clock.pendingCount(), 4);

    clock.advance(1.75);
    EXPECT_EQ(log, (QStringList{"negative", "one-a", "one-b", "one-and-a-half"}));
    EXPECT_EQ(seen, (QList<double>{501.0}));
    EXPECT_EQ(clock.uptime(), 501.75);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 1), QTime(8, 0, 1, 750), QTimeZone::utc()));
    clock.advance(-10);  // time never goes back
    EXPECT_EQ(clock.uptime(), 501.75);
    clock.advance(0.25);
    EXPECT_EQ(log.last(), "two");
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClockTest, AnActionMayWaitForAnotherThreadThatUsesTheClock)
{
    // The clipboard monitor's pattern: the action hands work to its own thread
    // and waits, and that work reads the clock and schedules the next action.
    ManualClock clock;
    int runs = 0;
    std::function<void()> action = [&] {
        ++runs;
        std::thread worker([&] {
            (void)clock.uptime();
            clock.schedule(1s, action);
        });
        worker.join();
    };
    clock.schedule(1s, action);
    clock.advance(5);
    EXPECT_EQ(runs, 5);
}

TEST(ManualClockTest, SleepEndsWhenTimePassesOrFailsWhenCancelled)
{
    ManualClock clock;
    std::atomic<bool> woke = false;
    std::thread sleeper([&] {
        clock.sleep(10s, std::stop_token());
        woke = true;
    });
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }, kWaitMs));
    clock.advance(9.5);
    EXPECT_FALSE(woke);
    clock.advance(0.5);
    sleeper.join();
    EXPECT_TRUE(woke);

    std::stop_source stop;
    std::atomic<bool> threw = false;
    std::thread cancelled([&] {
        try {
            clock.sleep(10s, stop.get_token());
        } catch (const CancellationError&) {
            threw = true;
        }
    });
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }, kWaitMs));
    stop.request_stop();
    cancelled.join();
    EXPECT_TRUE(threw);
}

}  // namespace
