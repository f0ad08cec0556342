#include "NebrikAnnotation/GlyphOutlines.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTransform>
#include <cmath>

namespace NebrikAnnotation::GlyphOutlines {

namespace {

struct SpriteKey {
    QString family;
    int weight = 0;
    quint32 glyph = 0;
    double pixelSize = 0;
    double width = 0;
    QRgb color = 0;
    double scale = 0;
    int phaseX = 0;
    int phaseY = 0;
    bool operator==(const SpriteKey&) const = default;
};

size_t qHash(const SpriteKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.family, key.weight, key.glyph, key.pixelSize, key.width, key.color, key.scale,
                      key.phaseX, key.phaseY);
}

// The stroke image, and where its top-left pixel sits relative to the glyph's
// origin rounded down to whole device pixels.
struct Sprite {
    QImage image;
    QPoint offset;
};

constexpr int phases = 4;

QMutex storeMutex;
QHash<SpriteKey, Sprite>& store()
{
    static QHash<SpriteKey, Sprite> sprites;
    return sprites;
}
qint64 storeBytes = 0;

QPen outlinePen(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void strokePaths(QPainter& painter, const QList<QGlyphRun>& runs, QPointF origin, double width, const QColor& color)
{
    QPainterPath outlines;
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            outlines.addPath(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
    }
    painter.strokePath(outlines, outlinePen(color, width));
}

std::optional<Sprite> makeSprite(const QRawFont& font, quint32 glyph, double width, const QColor& color, double scale,
                                 QPointF phase)
{
    const QPainterPath path = font.pathForGlyph(glyph);
    if (path.isEmpty())
        return Sprite{};
    const double reach = width / 2 + 2;
    const QRectF box = QRectF(path.boundingRect().topLeft() * scale, path.boundingRect().size() * scale)
                           .adjusted(-reach * scale, -reach * scale, reach * scale, reach * scale)
                           .translated(phase);
    if (box.width() > maximumSpriteSide || box.height() > maximumSpriteSide)
        return std::nullopt;
    const QRect area = box.toAlignedRect();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft() + phase);
    painter.scale(scale, scale);
    painter.strokePath(path, outlinePen(color, width));
    painter.end();
    return Sprite{image, area.topLeft()};
}

}  // namespace

void stroke(QPainter& painter, const QList<QGlyphRun>& runs, QPointF origin, double width, const QColor& color,
            Mode mode)
{
    if (runs.isEmpty())
        return;
    const QTransform transform = painter.transform();
    const bool upright =
        transform.type() <= QTransform::TxScale && transform.m11() == transform.m22() && transform.m11() > 0;
    if (mode == Mode::paths || !upright || !(width >= 0) || !std::isfinite(width)) {
        strokePaths(painter, runs, origin, width, color);
        return;
    }
    const double scale = transform.m11();
    // Glyphs too large for a sprite are stroked together as paths.
    QList<QGlyphRun> large;
    struct Blit {
        QPoint at;
        QImage image;
    };
    QList<Blit> blits;
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        QList<quint32> largeGlyphs;
        QList<QPointF> largePositions;
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QPointF device = transform.map(origin + positions[i]);
            if (!std::isfinite(device.x()) || !std::isfinite(device.y()) || std::abs(device.x()) > 1e8 ||
                std::abs(device.y()) > 1e8)
                continue;
            const QPointF whole(std::floor(device.x()), std::floor(device.y()));
            const int phaseX = int(std::floor((device.x() - whole.x()) * phases));
            const int phaseY = int(std::floor((device.y() - whole.y()) * phases));
            SpriteKey key{font.familyName(),
                          font.weight(),
                          glyphs[i],
                          font.pixelSize(),
                          width,
                          color.rgba(),
                          scale,
                          phaseX,
                          phaseY};
            std::optional<Sprite> sprite;
            {
                QMutexLocker lock(&storeMutex);
                const auto found = store().constFind(key);
                if (found != store().cend())
                    sprite = *found;
            }
            if (!sprite) {
                sprite = makeSprite(font, glyphs[i], width, color, scale,
                                    QPointF(double(phaseX) / phases, double(phaseY) / phases));
                if (sprite) {
                    QMutexLocker lock(&storeMutex);
                    const qint64 bytes = sprite->image.sizeInBytes();
                    if (storeBytes + bytes > maximumSpriteBytes) {
                        store().clear();
                        storeBytes = 0;
                    }
                    if (!store().contains(key)) {
                        store().insert(key, *sprite);
                        storeBytes += bytes;
                    }
                }
            }
            if (!sprite) {
                largeGlyphs.append(glyphs[i]);
                largePositions.append(positions[i]);
                continue;
            }
            if (!sprite->image.isNull())
                blits.append({QPoint(int(whole.x()), int(whole.y())) + sprite->offset, sprite->image});
        }
        if (!largeGlyphs.isEmpty()) {
            QGlyphRun part = run;
            part.setGlyphIndexes(largeGlyphs);
            part.setPositions(largePositions);
            large.append(part);
        }
    }
    if (!blits.isEmpty()) {
        painter.save();
        painter.resetTransform();
        for (const Blit& blit : blits)
            painter.drawImage(blit.at, blit.image);
        painter.restore();
    }
    if (!large.isEmpty())
        strokePaths(painter, large, origin, width, color);
}

qint64 spriteBytes()
{
    QMutexLocker lock(&storeMutex);
    return storeBytes;
}

int spriteCount()
{
    QMutexLocker lock(&storeMutex);
    return int(store().size());
}

void clearSprites()
{
    QMutexLocker lock(&storeMutex);
    store().clear();
    storeBytes = 0;
}

}  // namespace NebrikAnnotation::GlyphOutlines
