#pragma once
// A fully transparent sticker lets clicks through to what lies below; while
// Command is held over it, its outline shows at full strength and its content
// stays hidden.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"

namespace NebrikShared {

namespace PinnedStickerTransparentRevealPolicy {
inline constexpr bool shouldShowRevealBorder(double opacity, bool isCommandRevealing)
{
    return isCommandRevealing && PinnedStickerOpacityRange::isFullyTransparent(opacity);
}
inline constexpr bool hidesContent(double opacity, bool isCommandRevealing)
{
    return shouldShowRevealBorder(opacity, isCommandRevealing);
}
inline constexpr double hostViewOpacity(double opacity, bool isCommandRevealing)
{
    return shouldShowRevealBorder(opacity, isCommandRevealing) ? 1.0 : opacity;
}
}  // namespace PinnedStickerTransparentRevealPolicy

namespace PinnedStickerMousePassthroughPolicy {
inline constexpr bool shouldIgnoreMouseEvents(double opacity, bool isCommandRevealing)
{
    return PinnedStickerOpacityRange::isFullyTransparent(opacity) && !isCommandRevealing;
}
}  // namespace PinnedStickerMousePassthroughPolicy

}  // namespace NebrikShared
