#pragma once
// The fixed metrics of text and code stickers, in points.
namespace NebrikShared {

namespace PinnedTextScrollResizeMetrics {
inline constexpr double standardThreshold = 10;
// The right edge is grabbed only this close, leaving room for the scroll bar.
inline constexpr double trailingThreshold = 4;
inline constexpr double cornerThreshold = 12;
}  // namespace PinnedTextScrollResizeMetrics

namespace PinnedCodeTextMetrics {
inline constexpr double fontSize = 13;
}  // namespace PinnedCodeTextMetrics

namespace PinnedTextLayoutMetrics {
inline constexpr double outerPadding = 0;
inline constexpr double textHorizontalInset = 12;
inline constexpr double textVerticalInset = 8;
}  // namespace PinnedTextLayoutMetrics

}  // namespace NebrikShared
