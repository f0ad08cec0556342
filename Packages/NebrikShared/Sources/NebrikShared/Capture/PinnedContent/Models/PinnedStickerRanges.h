#pragma once
// The ranges of a sticker's opacity and of a text sticker's font size, and the
// steps by which scrolling changes them: finer for precise (trackpad) deltas.
//
// A clamp gives the lower bound for NaN. A non-finite scroll delta changes
// nothing.
namespace NebrikShared {

struct ClosedRange {
    double lowerBound;
    double upperBound;
    constexpr bool contains(double value) const { return value >= lowerBound && value <= upperBound; }
    constexpr double clamp(double value) const
    {
        if (!(value > lowerBound))
            return lowerBound;
        return value > upperBound ? upperBound : value;
    }
};

namespace PinnedStickerOpacityRange {
inline constexpr ClosedRange sliderRange{0, 1};
// At or below this a sticker counts as fully transparent.
inline constexpr double fullyTransparentThreshold = 0.0001;
inline constexpr double clamp(double opacity)
{
    return sliderRange.clamp(opacity);
}
inline constexpr bool isFullyTransparent(double opacity)
{
    return opacity <= fullyTransparentThreshold;
}
}  // namespace PinnedStickerOpacityRange

namespace PinnedTextFontSizeRange {
inline constexpr ClosedRange sliderRange{10, 100};
inline constexpr double clamp(double fontSize)
{
    return sliderRange.clamp(fontSize);
}
}  // namespace PinnedTextFontSizeRange

namespace PinnedStickerOpacityScroll {
// Positive deltas raise the opacity.
double adjustedOpacity(double current, double deltaY, bool precise);
}  // namespace PinnedStickerOpacityScroll

namespace PinnedTextFontSizeScroll {
double adjustedFontSize(double current, double deltaY, bool precise);
}  // namespace PinnedTextFontSizeScroll

}  // namespace NebrikShared
