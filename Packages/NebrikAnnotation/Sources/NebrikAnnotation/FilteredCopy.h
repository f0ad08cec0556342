#pragma once
// A pixellated or blurred copy of a base image, kept as tiles that are filled
// only where something shows them. Pixel (x, y) of the copy lies over pixel
// (x, y) of the base; a filled tile holds exactly the pixels the filter gives
// over the whole image. Tiles are filled by the MosaicEngine that made the copy.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QPainter;

namespace NebrikAnnotation {

class FilteredCopy {
public:
    enum class Kind { Pixellate, Blur };

    // Tiles of `tileSize` on a grid with a tile corner at `gridOrigin` (at or
    // above-left of the image's corner), cut at the image's edges.
    FilteredCopy(Kind kind, int strength, QSize imageSize, QPoint gridOrigin, QSize tileSize);
    // One tile, exactly `area` (inside the image): a copy that is made for one
    // draw and covers nothing else.
    static FilteredCopy ofArea(Kind kind, int strength, QSize imageSize, const QRect& area);

    Kind kind() const { return m_kind; }
    // The effective block size or blur radius.
    int strength() const { return m_strength; }
    QSize size() const { return m_size; }
    QSize tileSize() const { return m_tileSize; }
    int tileCount() const { return int(m_tiles.size()); }
    QRect tileRect(int index) const;
    // Indices of the tiles meeting a rectangle of image pixels.
    QList<int> tilesUnder(const QRect& area) const;
    // A tile's pixels, null until it is filled.
    const QImage& tile(int index) const { return m_tiles[size_t(index)]; }
    // Whether every pixel of the area (inside the image) lies on a filled tile.
    bool isFilled(const QRect& area) const;
    qint64 filledBytes() const;

    // The pixels of a rectangle, assembled from its tiles; null when a tile
    // under it is not filled.
    QImage copy(const QRect& area) const;
    // Draws the filled tiles under `area` at their image positions, clipped to
    // the area.
    void draw(QPainter& painter, const QRect& area) const;

private:
    friend class MosaicEngine;
    void setTile(int index, QImage image) { m_tiles[size_t(index)] = std::move(image); }

    Kind m_kind;
    int m_strength;
    QSize m_size;
    QPoint m_origin;
    QSize m_tileSize;
    // What the tiles cover: the image, or the one area.
    QRect m_coverage;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<QImage> m_tiles;
};

}  // namespace NebrikAnnotation
