#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorStickerMetrics.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::PinnedColorStickerMetrics {

Grid grid(int count)
{
    const int colors = std::max(count, 1);
    const int columns = std::min(colors, maximumColumns);
    return {columns, (colors + columns - 1) / columns};
}

QSizeF initialSize(int count)
{
    if (count < 2)
        return singleColorSize;
    const Grid cells = grid(count);
    return {cells.columns * cellSize.width(), cells.rows * cellSize.height()};
}

std::optional<int> index(QPointF point, QSizeF area, int count)
{
    if (count < 1 || !(area.width() > 0) || !(area.height() > 0) || !std::isfinite(area.width()) ||
        !std::isfinite(area.height()) || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    const Grid cells = grid(count);
    const double column = std::trunc(point.x() / (area.width() / cells.columns));
    const double row = std::trunc((area.height() - point.y()) / (area.height() / cells.rows));
    if (column < 0 || column >= cells.columns || row < 0 || row >= cells.rows)
        return std::nullopt;
    const int found = int(row) * cells.columns + int(column);
    if (found >= count)
        return std::nullopt;
    return found;
}

}  // namespace NebrikShared::PinnedColorStickerMetrics
