#pragma once
// What the live canvas's hosts hand it: the modifiers of a press or drag, a
// wheel step, and the timers it asks them to run.
#include <cstdint>

namespace NebrikShared {

enum class LiveCanvasTimer : std::uint8_t { expiry, laser, bendAnimation };

struct LiveCanvasModifiers {
    bool command = false;  // Ctrl here
    bool shift = false;    // constrains drafts and resizes
    bool option = false;   // Alt: drafts grow from their centre
};

struct LiveCanvasWheelStep {
    double deltaX = 0;
    double deltaY = 0;
    // A trackpad's pixels rather than a wheel's lines.
    bool precise = false;
    bool shift = false;
    bool command = false;
};

}  // namespace NebrikShared
