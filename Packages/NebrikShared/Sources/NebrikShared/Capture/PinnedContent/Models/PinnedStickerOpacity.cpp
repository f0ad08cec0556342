#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerOpacity.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"

#include <cmath>

namespace NebrikShared {

namespace {
constexpr double threshold = 0.0001;
}  // namespace

bool PinnedStickerOpacity::set(double opacity)
{
    const double clamped = PinnedStickerOpacityRange::clamp(opacity);
    if (std::abs(clamped - m_value) <= threshold)
        return false;
    m_value = clamped;
    if (!PinnedStickerOpacityRange::isFullyTransparent(clamped))
        m_isCommandRevealing = false;
    return true;
}

bool PinnedStickerOpacity::setCommandRevealing(bool revealing)
{
    if (revealing == m_isCommandRevealing)
        return false;
    m_isCommandRevealing = revealing;
    return true;
}

}  // namespace NebrikShared
