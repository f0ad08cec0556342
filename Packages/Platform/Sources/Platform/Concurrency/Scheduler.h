#pragma once
// Time and delayed work on the main thread, behind an interface so that tests can
// drive every delay, timer and debounce without sleeping.
#include <QDateTime>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

// Handle of one delayed action. Cancelling is idempotent and safe after the
// action has run; destroying the handle does NOT cancel.
class ScheduledAction {
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;
    ScheduledAction() = default;
    explicit ScheduledAction(Flag cancelled) : m_cancelled(std::move(cancelled)) {}
    void cancel() const
    {
        if (m_cancelled)
            m_cancelled->store(true);
    }
    bool isValid() const { return bool(m_cancelled); }

private:
    Flag m_cancelled;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Wall-clock time.
    virtual QDateTime now() const = 0;
    // Monotonic seconds from an arbitrary origin; never goes backwards.
    virtual double uptime() const = 0;
    // Runs action once on the main thread after `seconds` (0 or less: on the next
    // turn of the event loop), unless cancelled first. May be called from any
    // thread; the delay then counts from when the main thread picks it up.
    virtual ScheduledAction after(double seconds, std::function<void()> action) = 0;

    // The process-wide scheduler: the real clock and Qt timers, unless a test
    // installed another one.
    static Scheduler& shared();
    // Replaces the shared scheduler (nullptr restores the real one). Tests only.
    static void setSharedForTesting(Scheduler* scheduler);
};

// The real clock: QDateTime::currentDateTime, the system's monotonic clock
// (seconds since the system started) and QTimer.
class SystemScheduler final : public Scheduler {
public:
    QDateTime now() const override;
    double uptime() const override;
    ScheduledAction after(double seconds, std::function<void()> action) override;
};

// A scheduler whose time only moves when the test says so. Due actions run, in
// deadline order (then in the order they were scheduled), inside advance().
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    QDateTime now() const override;
    double uptime() const override { return m_uptime; }
    ScheduledAction after(double seconds, std::function<void()> action) override;

    // Moves time forward, running every action that falls due on the way
    // (including ones scheduled by the actions themselves).
    void advance(double seconds);
    // Number of actions still waiting (cancelled ones are not counted).
    int pendingCount() const;

private:
    struct Entry {
        double deadline;
        quint64 order;
        std::function<void()> action;
        ScheduledAction::Flag cancelled;
    };
    QDateTime m_start;
    double m_uptime = 0;
    quint64 m_nextOrder = 0;
    std::vector<Entry> m_entries;
};

}  // namespace Platform
