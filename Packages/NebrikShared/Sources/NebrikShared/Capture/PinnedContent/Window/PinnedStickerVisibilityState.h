#pragma once
// The overall visibility of the stickers, for the show/hide-all commands.
namespace NebrikShared {

enum class PinnedStickerVisibilityState {
    none,         // no sticker exists
    someVisible,  // at least one sticker window is visible
    allHidden,    // stickers exist and none is visible
};

}  // namespace NebrikShared
