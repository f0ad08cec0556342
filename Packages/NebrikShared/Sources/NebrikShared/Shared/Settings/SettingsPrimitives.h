#pragma once
// The measures and text styles the blocks of a settings page share (rows,
// groups, controls), in one place. Lengths in device-independent pixels.
#include <QFont>

namespace NebrikShared {

namespace SettingsRowMetrics {
inline constexpr double horizontalPadding = 14;
inline constexpr double verticalPadding = 12;
inline constexpr double indentedLeadingPadding = 32;
inline constexpr double labelToControlSpacing = 8;
inline constexpr double labelToControlMinimumGap = 12;
inline constexpr double stackedSpacing = 10;
inline constexpr double titleToDescriptionSpacing = 2;
inline constexpr double titleToHintSpacing = 6;
inline constexpr double cardCornerRadius = 10;
inline constexpr double cardBorderOpacity = 0.1;
inline constexpr double groupSpacing = 8;
inline constexpr double headerLeadingPadding = 2;
// The page wrapper: space between groups and around the page.
inline constexpr double pageSpacing = 22;
inline constexpr double pagePadding = 20;
}  // namespace SettingsRowMetrics

// The text styles of the settings window. Sizes are pixel sizes, so that a
// page measures the same whatever the screen's dots per inch.
enum class SettingsTextStyle { body, headline, caption, caption2, callout, title2 };

QFont settingsFont(SettingsTextStyle style);
// The system font at a pixel size and weight, optionally monospaced.
QFont settingsFont(double pixelSize, QFont::Weight weight = QFont::Normal, bool monospaced = false);

}  // namespace NebrikShared
