#pragma once
// Sizes of an audio sticker, in points.
#include <QSizeF>

namespace NebrikShared::PinnedAudioStickerMetrics {

inline constexpr QSizeF initialSize{340, 132};
inline constexpr double minimumWidth = 240;
inline constexpr double minimumHeight = 96;
// The strip at the bottom of the card left to the transport bar.
inline constexpr double transportStripHeight = 44;

}  // namespace NebrikShared::PinnedAudioStickerMetrics
