#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
namespace NebrikShared {

namespace {

bool sameSize(const std::optional<QSizeF>& a, const std::optional<QSizeF>& b)
{
    // QSizeF's own == is fuzzy.
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->width() == b->width() && a->height() == b->height());
}

}  // namespace

bool operator==(const PinnedStickerRestoreState& a, const PinnedStickerRestoreState& b)
{
    return sameSize(a.baseSize, b.baseSize) && a.scale == b.scale && a.rotationQuarterTurns == b.rotationQuarterTurns &&
           a.flipHorizontal == b.flipHorizontal && a.flipVertical == b.flipVertical &&
           a.textFontSize == b.textFontSize && a.textIsCode == b.textIsCode && sameSize(a.frameSize, b.frameSize);
}

}  // namespace NebrikShared
