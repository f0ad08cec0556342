#pragma once
// A value that eases between 0 and 1 when its target changes (a highlight
// lighting up, a bubble fading in, a selection pill moving), on the injectable
// scheduler: `onFrame` runs about 60 times a second while it moves and once more
// when it arrives. A change during a fade starts from where the fade had got to.
#include "Platform/Concurrency/Scheduler.h"

#include <functional>

namespace NebrikShared {

class SettingsFade {
public:
    enum class Curve { easeOut, easeInOut };

    SettingsFade(Platform::Scheduler& scheduler, std::function<void()> onFrame);
    ~SettingsFade();
    SettingsFade(const SettingsFade&) = delete;
    SettingsFade& operator=(const SettingsFade&) = delete;

    bool target() const { return m_on; }
    // Starts easing towards 1 (on) or 0 over `seconds`; 0 seconds jumps.
    void setTarget(bool on, double seconds, Curve curve = Curve::easeOut);
    // Where the value stands now, 0 to 1.
    double amount() const;
    bool isMoving() const { return m_start >= 0; }

    static double ease(Curve curve, double progress);

private:
    void scheduleFrame();

    Platform::Scheduler& m_scheduler;
    std::function<void()> m_onFrame;
    bool m_on = false;
    double m_from = 0;
    double m_start = -1;
    double m_seconds = 0;
    Curve m_curve = Curve::easeOut;
    Platform::ScheduledAction m_frame;
};

}  // namespace NebrikShared
