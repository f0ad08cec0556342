#include "StiktoApp/AppLifecycle/NoticePlaces.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace StiktoApp::NoticePlaces {

namespace {

// The rectangle moved inside the area, as far as it fits.
QRect inside(QRect rect, const QRect& area)
{
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

QRect middleOf(const QRect& area, const QSize& size)
{
    QRect rect(QPoint(), size);
    rect.moveCenter(area.center());
    return rect;
}

bool isClear(const QRect& rect, const QList<QRect>& others)
{
    return std::none_of(others.cbegin(), others.cend(), [&](const QRect& other) { return rect.intersects(other); });
}

// The place of the block in the area nearest its middle that covers none of the others.
std::optional<QPoint> clearPlace(const QRect& area, const QSize& block, const QList<QRect>& others)
{
    const QRect middle = middleOf(area, block);
    if (isClear(middle, others))
        return middle.topLeft();
    std::optional<QPoint> best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int y = area.top(); y + block.height() <= area.bottom() + 1; y += searchStep)
        for (int x = area.left(); x + block.width() <= area.right() + 1; x += searchStep) {
            const qint64 dx = x - middle.left();
            const qint64 dy = y - middle.top();
            if (dx * dx + dy * dy >= bestDistance || !isClear(QRect(QPoint(x, y), block), others))
                continue;
            bestDistance = dx * dx + dy * dy;
            best = QPoint(x, y);
        }
    return best;
}

}  // namespace

QList<QPoint> arrange(const QRect& area, const QList<QSize>& sizes, const QList<QRect>& others)
{
    // Side by side while a row has room, then a row under it.
    struct Row {
        QList<qsizetype> items;
        int width = 0;
        int height = 0;
    };
    QList<Row> rows;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSize& size = sizes[i];
        if (rows.isEmpty() || (rows.last().width > 0 && rows.last().width + gap + size.width() > area.width()))
            rows.append(Row());
        Row& row = rows.last();
        row.width += (row.items.isEmpty() ? 0 : gap) + size.width();
        row.height = std::max(row.height, size.height());
        row.items.append(i);
    }
    QSize block;
    for (const Row& row : std::as_const(rows))
        block = QSize(std::max(block.width(), row.width), block.height() + (block.height() > 0 ? gap : 0) + row.height);

    QList<QPoint> places(sizes.size());
    if (block.width() > area.width() || block.height() > area.height()) {
        for (qsizetype i = 0; i < sizes.size(); ++i)
            places[i] =
                inside(middleOf(area, sizes[i]).translated(int(i) * cascadeStep, int(i) * cascadeStep), area).topLeft();
        return places;
    }
    // Clear of the other windows where there is room, else in the middle over them.
    const QPoint origin = clearPlace(area, block, others).value_or(middleOf(area, block).topLeft());
    int y = origin.y();
    for (const Row& row : std::as_const(rows)) {
        int x = origin.x() + (block.width() - row.width) / 2;
        for (const qsizetype i : row.items) {
            places[i] = QPoint(x, y);
            x += sizes[i].width() + gap;
        }
        y += row.height + gap;
    }
    return places;
}

}  // namespace StiktoApp::NoticePlaces
