// The wait before the process ends: it returns once the work held is done,
// its main-thread steps run meanwhile, and it gives up after its bound.
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Concurrency/MainThread.h"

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
    EXPECT_TRUE(InFlightWork::waitUntilDone(10s));
    EXPECT_TRUE(written);
    EXPECT_TRUE(announced);
    EXPECT_LT(clock.elapsed(), 5000) << "returned once done, not at its bound";
    EXPECT_TRUE(InFlightWork::pending().isEmpty());
    // Nothing held: no wait at all.
    clock.restart();
    EXPECT_TRUE(InFlightWork::waitUntilDone(10s));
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
    EXPECT_FALSE(InFlightWork::waitUntilDone(300ms));
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(InFlightWork::pending(), QStringList{QStringLiteral("recording delivery")});
    gate->open();
    EXPECT_TRUE(InFlightWork::waitUntilDone(10s));
}

}  // namespace
