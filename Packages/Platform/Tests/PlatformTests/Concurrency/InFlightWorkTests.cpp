// The wait before the process ends: it returns once the work held is done,
// its main-thread steps run meanwhile, and it gives up after its bound, which
// a second quit does not shorten; every hold counts, however it is named.
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace std::chrono_literals;
namespace InFlightWork = Platform::InFlightWork;

// Holds a worker until the test opens it.
class Gate {
public:
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A clock that moves `step` on at every turn of the event loop, so that a
// wait of seconds passes in a few real milliseconds; what is due on the way
// runs at its time.
class TurningClock {
public:
    explicit TurningClock(double step)
    {
        QObject::connect(&m_turn, &QTimer::timeout, [this, step] { clock.advance(step); });
        m_turn.start(1);
    }
    Platform::ManualScheduler clock;

private:
    QTimer m_turn;
};

// A quit asked for again, as the quit path meets it: the application's loop
// has ended, and QCoreApplication::exit is called once more.
class SecondQuit : public ::testing::Test {
protected:
    void SetUp() override { endTheApplicationsLoop(); }
    // exit() leaves every event loop started later to end at once until the
    // application's loop runs again: the next test starts from a clean slate.
    void TearDown() override { endTheApplicationsLoop(); }

    static void endTheApplicationsLoop()
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

TEST(InFlightWorkTest, WaitsForWorkThatCrossesThreadsAndTheMainLoop)
{
    ASSERT_TRUE(InFlightWork::pending().isEmpty());
    // A save on a worker thread whose announcement is a step on the main
    // thread, as a capture's is. The write goes on until the main loop lets
    // it (so it ends only once the wait runs), and the wait runs that step.
    auto gate = std::make_shared<Gate>();
    std::atomic<bool> written = false;
    bool announced = false;
    {
        InFlightWork::Hold hold = InFlightWork::begin(QStringLiteral("picture save"));
        QThreadPool::globalInstance()->start([hold, gate, &written, &announced] {
            gate->pass();
            written = true;
            Platform::MainThread::post([hold, &announced] { announced = true; });
        });
    }
    QTimer::singleShot(50, [gate] { gate->open(); });
    EXPECT_EQ(InFlightWork::pending(), QStringList{QStringLiteral("picture save")});
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(InFlightWork::waitUntilDone(10s, Platform::Scheduler::shared()));
    EXPECT_TRUE(written);
    EXPECT_TRUE(announced);
    EXPECT_LT(clock.elapsed(), 5000) << "returned once done, not at its bound";
    EXPECT_TRUE(InFlightWork::pending().isEmpty());
    // Nothing held: no wait at all.
    clock.restart();
    EXPECT_TRUE(InFlightWork::waitUntilDone(10s, Platform::Scheduler::shared()));
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(InFlightWorkTest, GivesUpAtItsBoundAndNamesWhatIsLeft)
{
    auto gate = std::make_shared<Gate>();
    InFlightWork::Hold outer = InFlightWork::begin(QStringLiteral("recording delivery"));
    QThreadPool::globalInstance()->start([hold = outer, gate] { gate->pass(); });
    outer.reset();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(InFlightWork::waitUntilDone(300ms, Platform::Scheduler::shared()));
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(InFlightWork::pending(), QStringList{QStringLiteral("recording delivery")});
    gate->open();
    EXPECT_TRUE(InFlightWork::waitUntilDone(10s, Platform::Scheduler::shared()));
}

TEST_F(SecondQuit, DoesNotShortenTheWaitAndTheLineSaysHowLongItWaited)
{
    // A recording's delivery that outlasts the bound; quits come again at
    // 0.3 s (a second Ctrl+C, the tray's Quit) and at 0.6 s.
    TurningClock turning(0.3);
    InFlightWork::Hold delivery = InFlightWork::begin(QStringLiteral("recording delivery"));
    for (const double at : {0.3, 0.6})
        turning.clock.after(at, [] { QCoreApplication::exit(0); });
    testing::internal::CaptureStderr();
    const bool done = InFlightWork::waitUntilDone(4000ms, turning.clock);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(done);
    EXPECT_GE(turning.clock.uptime(), 4.0) << "the wait ran to its bound";
    // Steps of 0.3 s pass the bound at 4.2 s: the line tells that, not the bound.
    EXPECT_EQ(line, "quitting with work unfinished after 4200 ms: recording delivery\n");

    // Done before the bound, it returns then, quits or not.
    TurningClock again(0.3);
    again.clock.after(0.3, [] { QCoreApplication::exit(0); });
    again.clock.after(0.9, [&delivery] { delivery.reset(); });
    EXPECT_TRUE(InFlightWork::waitUntilDone(4000ms, again.clock));
    EXPECT_LT(again.clock.uptime(), 2.0) << "returned once done, not at its bound";
}

TEST(InFlightWorkTest, WaitsForEachOfTwoHoldsOfTheSameName)
{
    TurningClock turning(0.1);
    InFlightWork::Hold first = InFlightWork::begin(QStringLiteral("screenshot save"));
    InFlightWork::Hold second = InFlightWork::begin(QStringLiteral("screenshot save"));
    first.reset();
    EXPECT_EQ(InFlightWork::pending(), QStringList{QStringLiteral("screenshot save")});
    turning.clock.after(1.0, [&second] { second.reset(); });
    EXPECT_TRUE(InFlightWork::waitUntilDone(4000ms, turning.clock));
    EXPECT_GE(turning.clock.uptime(), 1.0) << "the wait went on for the second save";
    EXPECT_TRUE(InFlightWork::pending().isEmpty());
}

}  // namespace
