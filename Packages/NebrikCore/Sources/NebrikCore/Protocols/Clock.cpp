#include "NebrikCore/Protocols/Clock.h"

#include <cmath>

namespace NebrikCore {

Duration durationFromSeconds(double seconds)
{
    if (std::isnan(seconds))
        return Duration::zero();
    // Compared in seconds, before any integer conversion, a little inside the
    // range so that rounding cannot carry the product past it.
    constexpr double limit = 9.2e9;
    if (seconds >= limit)
        return Duration::max();
    if (seconds <= -limit)
        return Duration::min();
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace NebrikCore
