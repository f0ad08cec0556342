#include "NebrikAnnotation/FilteredCopy.h"

#include <QPainter>
#include <algorithm>

namespace NebrikAnnotation {

FilteredCopy::FilteredCopy(Kind kind, int strength, QSize imageSize, QPoint gridOrigin, QSize tileSize)
    : m_kind(kind)
    , m_strength(strength)
    , m_size(imageSize)
    , m_origin(gridOrigin)
    , m_tileSize(tileSize)
    , m_coverage(QPoint(0, 0), imageSize)
{
    if (!imageSize.isEmpty() && !tileSize.isEmpty()) {
        m_columns = int((qint64(imageSize.width()) - gridOrigin.x() + tileSize.width() - 1) / tileSize.width());
        m_rows = int((qint64(imageSize.height()) - gridOrigin.y() + tileSize.height() - 1) / tileSize.height());
    }
    m_tiles.resize(size_t(m_columns) * size_t(m_rows));
}

FilteredCopy FilteredCopy::ofArea(Kind kind, int strength, QSize imageSize, const QRect& area)
{
    const QRect inside = area.intersected(QRect(QPoint(0, 0), imageSize));
    FilteredCopy copy(kind, strength, imageSize, inside.topLeft(), inside.size());
    copy.m_coverage = inside;
    copy.m_columns = inside.isEmpty() ? 0 : 1;
    copy.m_rows = copy.m_columns;
    copy.m_tiles.resize(size_t(copy.m_columns));
    return copy;
}

QRect FilteredCopy::tileRect(int index) const
{
    const int column = index % m_columns;
    const int row = index / m_columns;
    const QRect cell(m_origin.x() + column * m_tileSize.width(), m_origin.y() + row * m_tileSize.height(),
                     m_tileSize.width(), m_tileSize.height());
    return cell.intersected(QRect(QPoint(0, 0), m_size));
}

QList<int> FilteredCopy::tilesUnder(const QRect& area) const
{
    QList<int> indices;
    const QRect clipped = area.intersected(m_coverage);
    if (clipped.isEmpty() || m_tiles.empty())
        return indices;
    const int firstColumn = (clipped.left() - m_origin.x()) / m_tileSize.width();
    const int lastColumn = std::min((clipped.right() - m_origin.x()) / m_tileSize.width(), m_columns - 1);
    const int firstRow = (clipped.top() - m_origin.y()) / m_tileSize.height();
    const int lastRow = std::min((clipped.bottom() - m_origin.y()) / m_tileSize.height(), m_rows - 1);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            indices.append(row * m_columns + column);
    return indices;
}

bool FilteredCopy::isFilled(const QRect& area) const
{
    const QRect inside = area.intersected(QRect(QPoint(0, 0), m_size));
    if (!inside.isEmpty() && !m_coverage.contains(inside))
        return false;
    const QList<int> indices = tilesUnder(area);
    return std::all_of(indices.begin(), indices.end(), [&](int index) { return !tile(index).isNull(); });
}

qint64 FilteredCopy::filledBytes() const
{
    qint64 bytes = 0;
    for (const QImage& image : m_tiles)
        bytes += image.sizeInBytes();
    return bytes;
}

QImage FilteredCopy::copy(const QRect& area) const
{
    const QRect clipped = area.intersected(QRect(QPoint(0, 0), m_size));
    if (clipped.isEmpty() || !isFilled(clipped))
        return {};
    QImage result(clipped.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    for (int index : tilesUnder(clipped)) {
        const QRect rect = tileRect(index);
        const QRect part = rect.intersected(clipped);
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(tile(index).constScanLine(y - rect.top())) +
                            (part.left() - rect.left()),
                        part.width(),
                        reinterpret_cast<QRgb*>(result.scanLine(y - clipped.top())) + (part.left() - clipped.left()));
    }
    return result;
}

void FilteredCopy::draw(QPainter& painter, const QRect& area) const
{
    const QRect clipped = area.intersected(QRect(QPoint(0, 0), m_size));
    for (int index : tilesUnder(clipped)) {
        if (tile(index).isNull())
            continue;
        const QRect rect = tileRect(index);
        const QRect part = rect.intersected(clipped);
        // In bands of rows: the raster engine splits a taller blit across its
        // thread pool and waits for it, which costs more than the blit.
        constexpr int bandRows = 64;
        const QRect source = part.translated(-rect.topLeft());
        for (int top = 0; top < source.height(); top += bandRows) {
            const int rows = std::min(bandRows, source.height() - top);
            painter.drawImage(part.topLeft() + QPoint(0, top), tile(index),
                              QRect(source.left(), source.top() + top, source.width(), rows));
        }
    }
}

}  // namespace NebrikAnnotation
