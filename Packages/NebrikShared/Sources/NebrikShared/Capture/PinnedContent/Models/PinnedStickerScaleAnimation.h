#pragma once
// How a change of a sticker's scale is animated.
namespace NebrikShared {

enum class PinnedStickerScaleAnimation { immediate, interactive, discrete };

// In seconds.
inline constexpr double duration(PinnedStickerScaleAnimation animation)
{
    switch (animation) {
    case PinnedStickerScaleAnimation::immediate: return 0;
    case PinnedStickerScaleAnimation::interactive: return 0.07;
    case PinnedStickerScaleAnimation::discrete: return 0.14;
    }
    return 0;
}

}  // namespace NebrikShared
