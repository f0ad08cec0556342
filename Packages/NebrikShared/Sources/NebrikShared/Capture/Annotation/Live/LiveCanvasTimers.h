#pragma once
// Which of the live canvas's repeating works run (ink expiry, the laser, the
// bend of a drafted line): each change is told to onChange, and while one
// runs its owner calls the canvas's matching tick every interval().
#include "LiveCanvasInput.h"

#include <array>
#include <cstddef>
#include <functional>

namespace NebrikShared {

class LiveCanvasTimers {
public:
    // Seconds between two ticks: ink expiry every 0.05 s, the others at 60 Hz.
    static double interval(LiveCanvasTimer timer) { return timer == LiveCanvasTimer::expiry ? 0.05 : 1.0 / 60; }

    std::function<void(LiveCanvasTimer, bool running)> onChange;

    bool isRunning(LiveCanvasTimer timer) const { return m_running[std::size_t(timer)]; }
    void set(LiveCanvasTimer timer, bool running)
    {
        bool& current = m_running[std::size_t(timer)];
        if (current == running)
            return;
        current = running;
        if (onChange)
            onChange(timer, running);
    }

private:
    std::array<bool, 3> m_running{};
};

}  // namespace NebrikShared
