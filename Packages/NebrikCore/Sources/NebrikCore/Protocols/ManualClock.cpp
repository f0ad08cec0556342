#include "NebrikCore/Protocols/ManualClock.h"

#include <algorithm>
#include <cmath>

namespace NebrikCore {

ManualClock::ManualClock(QDateTime start, double startUptime) : m_start(std::move(start)), m_startUptime(startUptime) {}

QDateTime ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_start.addMSecs(qint64(std::llround(m_elapsed * 1000.0)));
}

double ManualClock::uptime() const
{
    std::lock_guard lock(m_mutex);
    return m_startUptime + m_elapsed;
}

void ManualClock::sleep(Duration duration, std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    const double deadline = m_elapsed + seconds(duration);
    ++m_sleepers;
    m_moved.wait(lock, stop, [&] { return m_elapsed >= deadline; });
    --m_sleepers;
    if (m_elapsed < deadline)
        throw CancellationError();
}

Cancellable ManualClock::schedule(Duration delay, std::function<void()> action)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({m_elapsed + std::max(0.0, seconds(delay)), m_nextOrder++, std::move(action), cancelled});
    }
    // The handle may outlive the clock: it touches only the shared flag.
    return Cancellable([cancelled] { cancelled->store(true); });
}

void ManualClock::advance(double seconds)
{
    std::unique_lock lock(m_mutex);
    const double target = m_elapsed + (std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0);
    for (;;) {
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
        });
        if (next == m_entries.end() || next->deadline > target)
            break;
        Entry entry = std::move(*next);
        m_entries.erase(next);
        m_elapsed = std::max(m_elapsed, entry.deadline);
        m_moved.notify_all();
        if (entry.cancelled->load())
            continue;
        // Unlocked, so that the action (or a thread it waits for) can use the clock.
        lock.unlock();
        entry.action();
        lock.lock();
    }
    m_elapsed = target;
    m_moved.notify_all();
}

int ManualClock::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.cancelled->load(); }));
}

int ManualClock::sleeperCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sleepers;
}

}  // namespace NebrikCore
