#pragma once
// The fixed look of a sticker's chrome, the same in light and dark appearance:
// black capsules at 75 % opacity holding round 20 pt buttons with white
// symbols, with a light rim; an active button is filled with the accent colour.
// Points.
#include <QString>

namespace NebrikShared {

namespace PinnedImageChromeButtonAppearance {

inline constexpr double hitTargetSide = 20;
inline constexpr double toolbarRowHeight = 20;
inline constexpr double toolbarVerticalPadding = 6;
inline constexpr double toolbarCapsuleHeight = toolbarRowHeight + 2 * toolbarVerticalPadding;
inline constexpr double glyphSide = 16;
inline constexpr double symbolPointSize = 12;
inline constexpr double activeSymbolPointSize = 11;
inline constexpr double toolbarBackgroundOpacity = 0.75;
// A light rim drawn just inside the capsule's edge: the dark capsule stands out
// on light content, the rim on dark content, each by at least 3:1 at rest.
inline constexpr double capsuleRimOpacity = 0.5;
inline constexpr double capsuleRimWidth = 1;
// Space between the items of a capsule.
inline constexpr double itemSpacing = 5;
inline constexpr const char* finishSymbolName = "checkmark";

inline constexpr bool showsActiveHighlight(bool isTransientMode)
{
    return isTransientMode;
}
inline constexpr double backgroundOpacity(bool isActive, bool isHovered)
{
    return isActive ? 0.95 : isHovered ? 0.34 : 0.16;
}
inline constexpr bool usesAccentBackground(bool isActive)
{
    return isActive;
}
inline constexpr double foregroundOpacity(bool, bool)
{
    return 1.0;
}

// The width of a capsule of n buttons: 20n + 5(n − 1) + 12.
inline constexpr double capsuleWidth(int buttons)
{
    return buttons <= 0 ? 0 : buttons * hitTargetSide + (buttons - 1) * itemSpacing + 2 * toolbarVerticalPadding;
}

// The labels beside the sliders: the nearest whole percentage ("13%") and the
// nearest whole text size ("11px"), halves away from zero.
QString opacityPercentText(double opacity);
QString fontSizeText(double size);

}  // namespace PinnedImageChromeButtonAppearance

}  // namespace NebrikShared
