#pragma once
// Size and swatch grid of a colour sticker: up to six swatches a row, the rows
// numbered from the top.
#include <QPointF>
#include <QSizeF>
#include <optional>

namespace NebrikShared::PinnedColorStickerMetrics {

inline constexpr double minimumSide = 72;
inline constexpr QSizeF singleColorSize{220, 180};
inline constexpr QSizeF cellSize{104, 148};
inline constexpr int maximumColumns = 6;

struct Grid {
    int columns = 1;
    int rows = 1;
    bool operator==(const Grid&) const = default;
};

Grid grid(int count);
QSizeF initialSize(int count);
// The swatch under a point of an area of the given size (y up, so row 0 is the
// top row); nothing outside the grid, on an empty cell or for an empty area.
std::optional<int> index(QPointF point, QSizeF area, int count);

}  // namespace NebrikShared::PinnedColorStickerMetrics
