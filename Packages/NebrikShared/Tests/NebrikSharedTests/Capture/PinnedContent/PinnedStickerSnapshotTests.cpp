// Restore-state records: exact equality.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

PinnedStickerRestoreState textState()
{
    PinnedStickerRestoreState state;
    state.baseSize = QSizeF(320, 180);
    state.scale = 1.25;
    state.rotationQuarterTurns = 3;
    state.flipHorizontal = true;
    state.textFontSize = 17.5;
    state.textIsCode = false;
    state.frameSize = QSizeF(400, 225);
    return state;
}

}  // namespace

TEST(PinnedStickerRestoreState, EqualityIsExactFieldByField)
{
    const PinnedStickerRestoreState state = textState();
    EXPECT_EQ(state, textState());
    PinnedStickerRestoreState other = state;
    other.frameSize = std::nullopt;
    EXPECT_NE(state, other);
    other = state;
    // Far below any fuzzy tolerance.
    other.baseSize = QSizeF(320 + 1e-12, 180);
    EXPECT_NE(state, other);
    other = state;
    other.scale = 1.25 + 1e-15;
    EXPECT_NE(state, other);
    other = state;
    other.textIsCode = std::nullopt;
    EXPECT_NE(state, other);
    PinnedStickerRestoreState a, b;
    EXPECT_EQ(a, b);
}
