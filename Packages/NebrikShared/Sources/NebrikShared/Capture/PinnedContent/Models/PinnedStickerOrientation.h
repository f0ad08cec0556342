#pragma once
// How a sticker's image is turned and mirrored: clockwise quarter turns, 0...3,
// and a flip about each axis, the two flips independent of each other.
#include <QSizeF>

namespace NebrikShared {

struct PinnedStickerOrientation {
    int quarterTurns = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;

    // Any whole number of turns, negative ones too, as 0...3.
    static int normalizedTurns(int turns) { return ((turns % 4) + 4) % 4; }
    int nextClockwiseTurns() const { return normalizedTurns(quarterTurns + 1); }
    void toggleFlip(bool horizontal) { (horizontal ? flipHorizontal : flipVertical) ^= true; }
    // An unturned size as it stands after `turns` quarter turns: the sides
    // exchange for odd ones.
    static QSizeF turned(QSizeF size, int turns) { return turns % 2 == 0 ? size : size.transposed(); }

    bool operator==(const PinnedStickerOrientation&) const = default;
};

}  // namespace NebrikShared
