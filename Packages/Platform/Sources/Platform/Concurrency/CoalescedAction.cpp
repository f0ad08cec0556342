#include "Platform/Concurrency/CoalescedAction.h"

#include <algorithm>

namespace Platform {

CoalescedAction::CoalescedAction(Scheduler& scheduler, double delay, double longestWait, std::function<void()> action)
    : m_scheduler(scheduler)
    , m_delay(delay)
    , m_longestWait(longestWait)
    , m_action(std::move(action))
    , m_self(std::make_shared<CoalescedAction*>(this))
{}

CoalescedAction::~CoalescedAction()
{
    cancel();
}

void CoalescedAction::request()
{
    if (m_pending)
        m_pending->cancel();
    const double now = m_scheduler.uptime();
    if (!m_firstRequest)
        m_firstRequest = now;
    const double delay = std::clamp(m_longestWait - (now - *m_firstRequest), 0.0, m_delay);
    std::weak_ptr<CoalescedAction*> weak = m_self;
    m_pending = m_scheduler.after(delay, [weak] {
        if (const auto self = weak.lock())
            (*self)->flush();
    });
}

void CoalescedAction::cancel()
{
    if (m_pending)
        m_pending->cancel();
    m_pending.reset();
    m_firstRequest.reset();
}

void CoalescedAction::flush()
{
    if (!m_pending)
        return;
    cancel();
    m_action();
}

}  // namespace Platform
