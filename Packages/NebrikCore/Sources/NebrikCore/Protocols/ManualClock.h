#pragma once
// A clock whose time moves only when a test says so. Delayed actions run inside
// advance(), on the thread that calls it, in deadline order (then in the order
// they were scheduled), with the clock reading each action's deadline while it
// runs. Safe from any thread: an action may read the clock or schedule more
// actions, also from another thread it waits for.
#include "NebrikCore/Protocols/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace NebrikCore {

class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc()),
                         double startUptime = 1000.0);

    QDateTime now() const override;
    double uptime() const override;
    // Returns once advance() has moved time past the end of the sleep.
    void sleep(Duration duration, std::stop_token stop) override;
    Cancellable schedule(Duration delay, std::function<void()> action) override;

    // Moves time forward by the given seconds (never back), running every action
    // that falls due on the way, including ones scheduled by those actions.
    void advance(double seconds);
    // Actions still waiting; cancelled ones do not count.
    int pendingCount() const;
    // Threads inside sleep() now, so a test can wait until a sleep has begun.
    int sleeperCount() const;

private:
    struct Entry {
        double deadline;
        quint64 order;
        std::function<void()> action;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    QDateTime m_start;
    double m_startUptime;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_moved;
    double m_elapsed = 0;
    int m_sleepers = 0;
    quint64 m_nextOrder = 0;
    std::vector<Entry> m_entries;
};

}  // namespace NebrikCore
