#include "NebrikShared/Capture/PinnedContent/PinnedStickerVisibilityMenuState.h"

namespace NebrikShared::PinnedStickerVisibilityMenuState {

Item item(PinnedStickerVisibilityState state)
{
    switch (state) {
    case PinnedStickerVisibilityState::none: return {false, false};
    case PinnedStickerVisibilityState::someVisible: return {true, false};
    case PinnedStickerVisibilityState::allHidden: return {true, true};
    }
    return {};
}

}  // namespace NebrikShared::PinnedStickerVisibilityMenuState
