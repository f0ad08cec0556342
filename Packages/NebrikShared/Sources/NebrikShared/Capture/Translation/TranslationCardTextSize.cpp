#include "NebrikShared/Capture/Translation/TranslationCardTextSize.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::TranslationCardTextSize {

double clamped(double size)
{
    if (!std::isfinite(size))
        return defaultSize;
    return std::clamp(std::round(size), minimum, maximum);
}

double stepped(double size, int steps)
{
    return clamped(size + steps);
}

double magnified(double size, double magnification)
{
    return clamped(size * (magnification + 1));
}

double fromStored(double stored)
{
    return stored > 0 ? clamped(stored) : defaultSize;
}

std::pair<int, double> scrollSteps(double accumulated, double delta)
{
    const double total = accumulated + delta;
    if (!std::isfinite(total))
        return {0, 0};
    const double steps = std::trunc(total / scrollStep);
    // Far beyond any size: a few hundred steps already pin the size to a bound.
    const int whole = static_cast<int>(std::clamp(steps, -1000.0, 1000.0));
    return {whole, total - steps * scrollStep};
}

}  // namespace NebrikShared::TranslationCardTextSize
