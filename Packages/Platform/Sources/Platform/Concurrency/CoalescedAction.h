#pragma once
// One run of an action for a burst of requests: `delay` after the latest
// request, but no later than `longestWait` after the first request still
// waiting, so that a steady stream of requests cannot put it off for ever.
// Main thread only. Destroying it drops a waiting run.
#include "Platform/Concurrency/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

class CoalescedAction {
public:
    CoalescedAction(Scheduler& scheduler, double delay, double longestWait, std::function<void()> action);
    ~CoalescedAction();
    CoalescedAction(const CoalescedAction&) = delete;
    CoalescedAction& operator=(const CoalescedAction&) = delete;

    void request();
    // Drops the waiting run, for an owner about to do the work itself.
    void cancel();
    // Runs the waiting run now; nothing when none waits.
    void flush();
    bool isPending() const { return m_pending.has_value(); }

private:
    Scheduler& m_scheduler;
    double m_delay;
    double m_longestWait;
    std::function<void()> m_action;
    std::optional<ScheduledAction> m_pending;
    // Scheduler uptime of the first request the waiting run is for.
    std::optional<double> m_firstRequest;
    std::shared_ptr<CoalescedAction*> m_self;
};

}  // namespace Platform
