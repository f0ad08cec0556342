#include "NebrikShared/Shared/Translation/TranslationPaneHeight.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::TranslationPaneHeight {

double clamped(double height)
{
    if (std::isnan(height))
        return automatic;
    return std::min(std::max(height, minimum), maximum);
}

double resolved(double height, double available)
{
    const double pane = clamped(height);
    if (!(available > 0))
        return pane;
    return std::min(pane, std::max(available - minimumContentAbove, minimum));
}

}  // namespace NebrikShared::TranslationPaneHeight
