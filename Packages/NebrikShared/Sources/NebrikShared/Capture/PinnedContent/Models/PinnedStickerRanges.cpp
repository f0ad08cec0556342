#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"

#include <cmath>

namespace NebrikShared {

namespace {

double adjusted(const ClosedRange& range, double current, double deltaY, double step)
{
    if (!std::isfinite(deltaY))
        return range.clamp(current);
    return range.clamp(current + deltaY * step);
}

}  // namespace

double PinnedStickerOpacityScroll::adjustedOpacity(double current, double deltaY, bool precise)
{
    return adjusted(PinnedStickerOpacityRange::sliderRange, current, deltaY, precise ? 0.015 : 0.005);
}

double PinnedTextFontSizeScroll::adjustedFontSize(double current, double deltaY, bool precise)
{
    return adjusted(PinnedTextFontSizeRange::sliderRange, current, deltaY, precise ? 0.25 : 0.08);
}

}  // namespace NebrikShared
