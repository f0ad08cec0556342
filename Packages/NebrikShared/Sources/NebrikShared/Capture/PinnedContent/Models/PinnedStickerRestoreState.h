#pragma once
// The transform of a sticker: its base size, zoom, quarter turns, flips, the text
// size and code flag of a text sticker, and its frame size. Recorded with each
// snapshot and given back to a sticker pinned again, so that it looks as it did.
// Its position is not part of it.
#include <QSizeF>
#include <optional>

namespace NebrikShared {

struct PinnedStickerRestoreState {
    // The size at scale 1 without rotation.
    std::optional<QSizeF> baseSize;
    double scale = 1;
    // Clockwise, 0...3.
    int rotationQuarterTurns = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    std::optional<double> textFontSize;
    std::optional<bool> textIsCode;
    std::optional<QSizeF> frameSize;

    // Field by field and exact: sizes and scales have no tolerance.
    friend bool operator==(const PinnedStickerRestoreState& a, const PinnedStickerRestoreState& b);
};

}  // namespace NebrikShared
