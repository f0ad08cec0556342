#include "NebrikCore/Protocols/SystemClock.h"

#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace NebrikCore {

namespace {

using Steady = std::chrono::steady_clock;

double clockSeconds(clockid_t id)
{
    timespec ts{};
    ::clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Shared by a delayed action and its Cancellable.
struct CancelBox {
    std::mutex lock;
    bool cancelled = false;
};

// One thread that waits for the nearest deadline and hands each due action to
// the utility pool. Made on first use and never destroyed, so that a deadline
// falling during the program's exit finds it still there.
class TimerThread {
public:
    static TimerThread& shared()
    {
        static auto* timers = new TimerThread;
        return *timers;
    }

    void add(Steady::time_point deadline, std::shared_ptr<CancelBox> box, std::function<void()> action)
    {
        {
            std::lock_guard lock(m_mutex);
            m_entries.push_back({deadline, m_nextOrder++, std::move(box), std::move(action)});
            std::push_heap(m_entries.begin(), m_entries.end(), later);
        }
        m_changed.notify_one();
    }

private:
    struct Entry {
        Steady::time_point deadline;
        quint64 order;
        std::shared_ptr<CancelBox> box;
        std::function<void()> action;
    };
    // Heap order: the earliest deadline, then the earliest scheduled, on top.
    static bool later(const Entry& a, const Entry& b)
    {
        return a.deadline != b.deadline ? a.deadline > b.deadline : a.order > b.order;
    }

    TimerThread()
    {
        m_pool.setObjectName(QStringLiteral("app.nebrik.clock"));
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_entries.empty()) {
                m_changed.wait(lock);
                continue;
            }
            // A copy: the wait lets go of the lock, and an action scheduled
            // meanwhile may move the entries to a larger buffer.
            const Steady::time_point nearest = m_entries.front().deadline;
            if (nearest > Steady::now()) {
                m_changed.wait_until(lock, nearest);
                continue;
            }
            std::pop_heap(m_entries.begin(), m_entries.end(), later);
            Entry entry = std::move(m_entries.back());
            m_entries.pop_back();
            lock.unlock();
            m_pool.start([box = std::move(entry.box), action = std::move(entry.action)] {
                bool cancelled;
                {
                    std::lock_guard boxLock(box->lock);
                    cancelled = box->cancelled;
                }
                if (!cancelled)
                    action();
            });
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    quint64 m_nextOrder = 0;
    QThreadPool m_pool;
};

}  // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

double SystemClock::uptime() const
{
    return clockSeconds(CLOCK_MONOTONIC);
}

void SystemClock::sleep(Duration duration, std::stop_token stop)
{
    if (stop.stop_requested())
        throw CancellationError();
    const double deadline = clockSeconds(CLOCK_BOOTTIME) + seconds(duration);
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    for (;;) {
        const double remaining = deadline - clockSeconds(CLOCK_BOOTTIME);
        if (remaining <= 0)
            return;
        // The wait itself runs on the monotonic clock, which stands still while
        // the machine is suspended: wait in short steps and look at the boot
        // clock after each.
        stopped.wait_for(lock, stop, durationFromSeconds(std::min(remaining, 1.0)), [] { return false; });
        if (stop.stop_requested())
            throw CancellationError();
    }
}

Cancellable SystemClock::schedule(Duration delay, std::function<void()> action)
{
    auto box = std::make_shared<CancelBox>();
    // A century is as good as never, and keeps the deadline representable.
    constexpr Duration century = std::chrono::hours(24 * 36525);
    const Steady::time_point deadline = Steady::now() + std::clamp(delay, Duration::zero(), century);
    TimerThread::shared().add(deadline, box, std::move(action));
    return Cancellable([box] {
        std::lock_guard lock(box->lock);
        box->cancelled = true;
    });
}

}  // namespace NebrikCore
