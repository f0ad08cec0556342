#pragma once
// The two modes of a text sticker's text view.
namespace NebrikShared {

enum class PinnedTextViewMode { readOnly, editing };

namespace PinnedTextViewModes {
inline constexpr bool isEditable(PinnedTextViewMode mode)
{
    return mode == PinnedTextViewMode::editing;
}
inline constexpr bool isSelectable(PinnedTextViewMode mode)
{
    return mode == PinnedTextViewMode::editing;
}
inline constexpr bool usesNativeTextView(PinnedTextViewMode)
{
    return true;
}
}  // namespace PinnedTextViewModes

}  // namespace NebrikShared
