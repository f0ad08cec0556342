#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>

namespace Platform {

namespace {
std::atomic<Scheduler*> g_override{nullptr};
}

Scheduler& Scheduler::shared()
{
    static SystemScheduler system;
    Scheduler* s = g_override.load();
    return s ? *s : system;
}

void Scheduler::setSharedForTesting(Scheduler* scheduler)
{
    g_override.store(scheduler);
}

QDateTime SystemScheduler::now() const
{
    return QDateTime::currentDateTime();
}

double SystemScheduler::uptime() const
{
    // The system's monotonic clock, so that times taken before anything else
    // started (the launch log's first lines) still count from the system's start.
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

ScheduledAction SystemScheduler::after(double seconds, std::function<void()> action)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2147483647.0) : 0.0;
    const std::chrono::milliseconds delay(qint64(std::llround(ms)));
    auto start = [delay, cancelled, action = std::move(action)]() mutable {
        QTimer::singleShot(delay, Qt::PreciseTimer, QCoreApplication::instance(),
                           [cancelled, action = std::move(action)] {
                               if (!cancelled->load())
                                   action();
                           });
    };
    QCoreApplication* app = QCoreApplication::instance();
    // A timer belongs to the thread that starts it, and a thread without an event
    // loop never fires one: start it on the main thread.
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, std::move(start), Qt::QueuedConnection);
    else
        start();
    return ScheduledAction(cancelled);
}

ManualScheduler::ManualScheduler(QDateTime start) : m_start(std::move(start)) {}

QDateTime ManualScheduler::now() const
{
    return m_start.addMSecs(qint64(std::llround(m_uptime * 1000.0)));
}

ScheduledAction ManualScheduler::after(double seconds, std::function<void()> action)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const double delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    m_entries.push_back({m_uptime + delay, m_nextOrder++, std::move(action), cancelled});
    return ScheduledAction(cancelled);
}

void ManualScheduler::advance(double seconds)
{
    const double target = m_uptime + std::max(0.0, seconds);
    for (;;) {
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
        });
        if (next == m_entries.end() || next->deadline > target)
            break;
        Entry entry = std::move(*next);
        m_entries.erase(next);
        m_uptime = std::max(m_uptime, entry.deadline);
        if (!entry.cancelled->load())
            entry.action();
    }
    m_uptime = target;
}

int ManualScheduler::pendingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.cancelled->load(); }));
}

}  // namespace Platform
