#pragma once
// The fixed look of image stickers and of the text-selection and text-editing
// toggles, and of the outline that reveals a fully transparent sticker.
#include <QString>

namespace NebrikShared {

namespace PinnedImageAppearance {
inline constexpr double cornerRadius = 8;
inline constexpr float baseShadowOpacity = 0.22f;
inline constexpr float shadowOpacity(bool showsShadow)
{
    return showsShadow ? baseShadowOpacity : 0.0f;
}
}  // namespace PinnedImageAppearance

namespace PinnedImageTextSelectionAppearance {
inline QString buttonSymbol(bool isSelecting)
{
    return isSelecting ? QStringLiteral("checkmark") : QStringLiteral("text.viewfinder");
}
inline constexpr double borderWidth(bool isSelecting)
{
    return isSelecting ? 1 : 0;
}
inline constexpr double tintOpacity(bool isSelecting)
{
    return isSelecting ? 0.08 : 0;
}
}  // namespace PinnedImageTextSelectionAppearance

namespace PinnedTextEditingAppearance {
inline QString buttonSymbol(bool isEditing)
{
    return isEditing ? QStringLiteral("checkmark") : QStringLiteral("square.and.pencil");
}
// The toggle keeps its border in both states.
inline constexpr double borderWidth(bool)
{
    return 1;
}
inline constexpr double tintOpacity(bool isEditing)
{
    return isEditing ? 0.08 : 0;
}
}  // namespace PinnedTextEditingAppearance

namespace PinnedStickerTransparentRevealAppearance {
inline constexpr double cornerRadius = 8;
inline constexpr double borderOpacity = 0.9;
inline constexpr double borderWidth = 1;
}  // namespace PinnedStickerTransparentRevealAppearance

}  // namespace NebrikShared
