#include "NebrikShared/Shared/Settings/SettingsFade.h"

#include <algorithm>
#include <utility>

namespace NebrikShared {

namespace {
constexpr double frameSeconds = 1.0 / 60;
}

SettingsFade::SettingsFade(Platform::Scheduler& scheduler, std::function<void()> onFrame)
    : m_scheduler(scheduler), m_onFrame(std::move(onFrame))
{}

SettingsFade::~SettingsFade()
{
    m_frame.cancel();
}

double SettingsFade::ease(Curve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::easeOut: return 1 - (1 - t) * (1 - t);
    case Curve::easeInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

double SettingsFade::amount() const
{
    const double target = m_on ? 1.0 : 0.0;
    if (m_start < 0 || m_seconds <= 0)
        return target;
    const double progress = (m_scheduler.uptime() - m_start) / m_seconds;
    if (progress >= 1)
        return target;
    return m_from + (target - m_from) * ease(m_curve, progress);
}

void SettingsFade::setTarget(bool on, double seconds, Curve curve)
{
    if (on == m_on)
        return;
    m_from = amount();
    m_on = on;
    m_seconds = seconds;
    m_curve = curve;
    if (seconds <= 0) {
        m_frame.cancel();
        m_start = -1;
    } else {
        m_start = m_scheduler.uptime();
        scheduleFrame();
    }
    if (m_onFrame)
        m_onFrame();
}

void SettingsFade::scheduleFrame()
{
    m_frame.cancel();
    // The destructor cancels the frame, so it never runs on a destroyed fade.
    m_frame = m_scheduler.after(frameSeconds, [this] {
        if (m_scheduler.uptime() - m_start < m_seconds)
            scheduleFrame();
        else
            m_start = -1;
        if (m_onFrame)
            m_onFrame();
    });
}

}  // namespace NebrikShared
