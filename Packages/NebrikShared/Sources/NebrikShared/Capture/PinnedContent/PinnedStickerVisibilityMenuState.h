#pragma once
// The show/hide-all menu item for a visibility state: disabled with no
// stickers, checked while all are hidden.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerVisibilityState.h"

namespace NebrikShared::PinnedStickerVisibilityMenuState {

struct Item {
    bool isEnabled = false;
    bool isChecked = false;
    friend bool operator==(const Item&, const Item&) = default;
};

Item item(PinnedStickerVisibilityState state);

}  // namespace NebrikShared::PinnedStickerVisibilityMenuState
