// Delayed work: the manual clock tests drive, and the real timers and
// main-thread hand-off on a running event loop.
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimeZone>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using Platform::ManualScheduler;
using Platform::ScheduledAction;
using Platform::Scheduler;

namespace {

TEST(ManualScheduler, RunsDueActionsInDeadlineThenSchedulingOrder)
{
    ManualScheduler scheduler;
    QStringList log;
    scheduler.after(2.0, [&] { log << "two"; });
    scheduler.after(1.0, [&] { log << "one-a"; });
    scheduler.after(1.0, [&] { log << "one-b"; });
    scheduler.after(0.0, [&] { log << "zero"; });
    scheduler.after(-5.0, [&] { log << "negative"; });
    scheduler.after(std::nan(""), [&] { log << "nan"; });
    EXPECT_EQ(scheduler.pendingCount(), 6);

    scheduler.advance(0.5);
    EXPECT_EQ(log, (QStringList{"zero", "negative", "nan"}));
    scheduler.advance(0.5);  // exactly at 1.0: due
    EXPECT_EQ(log, (QStringList{"zero", "negative", "nan", "one-a", "one-b"}));
    scheduler.advance(0.999);
    EXPECT_EQ(log.size(), 5);
    scheduler.advance(0.001);
    EXPECT_EQ(log.last(), "two");
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(ManualScheduler, ClockMovesOnlyWithAdvanceAndReadsTheDeadlineInsideAnAction)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
    ManualScheduler scheduler(start);
    EXPECT_EQ(scheduler.now(), start);
    EXPECT_EQ(scheduler.uptime(), 0.0);
    double seenUptime = -1;
    QDateTime seenNow;
    scheduler.after(1.25, [&] {
        seenUptime = scheduler.uptime();
        seenNow = scheduler.now();
    });
    scheduler.advance(10);
    EXPECT_EQ(seenUptime, 1.25);
    EXPECT_EQ(seenNow, start.addMSecs(1250));
    EXPECT_EQ(scheduler.uptime(), 10.0);
    EXPECT_EQ(scheduler.now(), start.addSecs(10));
    scheduler.advance(-3);  // time never goes backwards
    EXPECT_EQ(scheduler.uptime(), 10.0);
}

TEST(ManualScheduler, CancelledActionsNeverRun)
{
    ManualScheduler scheduler;
    int runs = 0;
    const ScheduledAction kept = scheduler.after(1, [&] { ++runs; });
    const ScheduledAction dropped = scheduler.after(1, [&] { runs += 100; });
    EXPECT_TRUE(dropped.isValid());
    dropped.cancel();
    dropped.cancel();  // idempotent
    EXPECT_EQ(scheduler.pendingCount(), 1);
    scheduler.advance(2);
    EXPECT_EQ(runs, 1);
    kept.cancel();               // after it ran: harmless
    ScheduledAction().cancel();  // an empty handle too
    EXPECT_FALSE(ScheduledAction().isValid());
}

TEST(ManualScheduler, DebounceByCancelAndReschedule)
{
    // The pattern every debounced save uses: each change cancels the pending
    // action and schedules a new one; only the last survives.
    ManualScheduler scheduler;
    int saves = 0;
    ScheduledAction pending;
    auto change = [&] {
        pending.cancel();
        pending = scheduler.after(0.4, [&] { ++saves; });
    };
    change();
    scheduler.advance(0.3);
    change();
    scheduler.advance(0.3);
    change();
    EXPECT_EQ(saves, 0);
    scheduler.advance(0.4);
    EXPECT_EQ(saves, 1);
}

TEST(ManualScheduler, ActionsScheduledByActionsRunWhenTheyFallDue)
{
    ManualScheduler scheduler;
    QList<double> runTimes;
    scheduler.after(1, [&] {
        runTimes << scheduler.uptime();
        scheduler.after(0.5, [&] { runTimes << scheduler.uptime(); });  // due at 1.5: same advance
        scheduler.after(0, [&] { runTimes << scheduler.uptime(); });    // due at 1.0: same advance
        scheduler.after(5, [&] { runTimes << scheduler.uptime(); });    // due at 6: later
    });
    scheduler.advance(2);
    EXPECT_EQ(runTimes, (QList<double>{1.0, 1.0, 1.5}));
    EXPECT_EQ(scheduler.pendingCount(), 1);
    scheduler.advance(4);
    EXPECT_EQ(runTimes, (QList<double>{1.0, 1.0, 1.5, 6.0}));

    // A repeating poll that reschedules itself runs once per period.
    int polls = 0;
    std::function<void()> poll = [&] {
        ++polls;
        scheduler.after(5, poll);
    };
    scheduler.after(5, poll);
    scheduler.advance(21);
    EXPECT_EQ(polls, 4);
}

TEST(SchedulerShared, TestsCanInstallAndRemoveTheirOwn)
{
    Scheduler& real = Scheduler::shared();
    EXPECT_NE(dynamic_cast<Platform::SystemScheduler*>(&real), nullptr);
    ManualScheduler manual;
    Scheduler::setSharedForTesting(&manual);
    EXPECT_EQ(&Scheduler::shared(), &manual);
    Scheduler::setSharedForTesting(nullptr);
    EXPECT_EQ(&Scheduler::shared(), &real);
}

TEST(SystemScheduler, FiresOnTheEventLoopAfterTheDelay)
{
    Platform::SystemScheduler scheduler;
    QElapsedTimer timer;
    timer.start();
    qint64 firedAfter = -1;
    bool onMainThread = false;
    scheduler.after(0.08, [&] {
        firedAfter = timer.elapsed();
        onMainThread = Platform::MainThread::isCurrent();
    });
    bool cancelledRan = false;
    scheduler.after(0.02, [&] { cancelledRan = true; }).cancel();
    bool immediate = false;
    scheduler.after(0, [&] { immediate = true; });
    EXPECT_FALSE(immediate) << "zero delay still waits for the event loop";

    ASSERT_TRUE(TestSupport::waitUntil([&] { return firedAfter >= 0; }, 3000));
    EXPECT_GE(firedAfter, 75);
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(immediate);
    EXPECT_FALSE(cancelledRan);
}

TEST(SystemScheduler, ActionsScheduledFromAnotherThreadRunOnTheMainThread)
{
    Platform::SystemScheduler scheduler;
    std::atomic<bool> ran{false};
    std::atomic<bool> onMainThread{false};
    std::atomic<bool> cancelledRan{false};
    std::thread worker([&] {
        scheduler.after(0.03, [&] {
            onMainThread = Platform::MainThread::isCurrent();
            ran = true;
        });
        scheduler.after(0.03, [&] { cancelledRan = true; }).cancel();
    });
    worker.join();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ran.load(); }, 3000));
    EXPECT_TRUE(onMainThread);
    TestSupport::waitUntil([] { return false; }, 100);
    EXPECT_FALSE(cancelledRan);
}

TEST(SystemScheduler, ClockIsMonotonicAndWallClockIsNow)
{
    Platform::SystemScheduler scheduler;
    const double a = scheduler.uptime();
    QThread::msleep(20);
    const double b = scheduler.uptime();
    EXPECT_GE(b - a, 0.019);
    EXPECT_LT(std::abs(scheduler.now().msecsTo(QDateTime::currentDateTime())), 1000);
}

TEST(MainThreadPost, WorkFromOtherThreadsRunsOnTheMainThreadInOrder)
{
    EXPECT_TRUE(Platform::MainThread::isCurrent());
    auto order = std::make_shared<QList<int>>();
    std::atomic<int> offMain{0};
    std::thread worker([&] {
        EXPECT_FALSE(Platform::MainThread::isCurrent());
        for (int i = 0; i < 20; ++i)
            Platform::MainThread::post([order, &offMain, i] {
                if (!Platform::MainThread::isCurrent())
                    ++offMain;
                order->append(i);
            });
    });
    worker.join();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return order->size() == 20; }, 3000));
    QList<int> expected;
    for (int i = 0; i < 20; ++i)
        expected << i;
    EXPECT_EQ(*order, expected);
    EXPECT_EQ(offMain.load(), 0);
}

TEST(MainThreadPost, IsQueuedEvenFromTheMainThread)
{
    bool ran = false;
    Platform::MainThread::post([&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(MainThreadPost, DropsWorkWhoseContextIsGone)
{
    auto context = std::make_unique<QObject>();
    QObject* raw = context.get();
    std::atomic<bool> posted{false};
    bool ranWithDeadContext = false;
    bool ranWithLiveContext = false;
    QObject live;
    std::thread worker([&] {
        Platform::MainThread::post(raw, [&] { ranWithDeadContext = true; });
        Platform::MainThread::post(&live, [&] { ranWithLiveContext = true; });
        posted = true;
    });
    worker.join();
    context.reset();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ranWithLiveContext; }, 3000));
    EXPECT_FALSE(ranWithDeadContext);
    Platform::MainThread::post(nullptr, [&] { ranWithDeadContext = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranWithDeadContext);
}

}  // namespace
