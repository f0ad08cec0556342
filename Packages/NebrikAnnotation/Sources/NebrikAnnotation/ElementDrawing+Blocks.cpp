// The watermark, pasted pictures and translated blocks.
#include "NebrikAnnotation/AnnotationImageDecodeCache.h"
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/GlyphOutlines.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikAnnotation/TranslatedTextLayout.h"
#include "NebrikAnnotation/ValueSupport.h"
#include "NebrikAnnotation/WatermarkLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace NebrikAnnotation::ElementDrawing::Detail {

namespace {

// One watermark tile: the text block centred on (0, 0), unturned.
struct Tile {
    QList<QPointF> origins;
    QList<QList<QGlyphRun>> runs;
    QSizeF size;
};

// The tile's lines; of a long line only the pieces within [fromX, toX] of the
// tile's own x (its centre at 0).
Tile layoutTile(const QString& text, double fontSize, double fromX, double toX)
{
    Tile tile;
    QStringList lines = text.split(u'\n');
    const double ascent = AnnotationText::ascent(fontSize);
    const double lineHeight = AnnotationText::lineHeight(fontSize);
    const double n = double(lines.size());
    double widest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].isEmpty() ? QStringLiteral(" ") : lines[i];
        const double lineWidth = AnnotationText::lineWidth(line, fontSize);
        widest = std::max(widest, lineWidth);
        tile.origins.append(QPointF(-0.5 * lineWidth, -0.5 * lineHeight * n + ascent + lineHeight * double(i)));
        tile.runs.append(
            AnnotationText::glyphRunsWithin(line, fontSize, fromX + 0.5 * lineWidth, toX + 0.5 * lineWidth));
    }
    tile.size = QSizeF(widest, lineHeight * n);
    return tile;
}

// The tile, or of it only the glyphs that reach into [fromX, toX] of its own x
// (a glyph is taken as a square of the font size). Returns the glyphs drawn.
qsizetype paintTile(QPainter& painter, const Tile& tile, double fontSize, double outline, const QColor& outlineColor,
                    const QColor& color, double fromX = -std::numeric_limits<double>::infinity(),
                    double toX = std::numeric_limits<double>::infinity())
{
    QList<QList<QGlyphRun>> shown;
    qsizetype glyphs = 0;
    const bool whole = std::isinf(fromX) && std::isinf(toX);
    for (qsizetype i = 0; i < tile.runs.size(); ++i) {
        QList<QGlyphRun>& line = shown.emplace_back();
        const double origin = tile.origins[i].x();
        for (const QGlyphRun& run : tile.runs[i]) {
            const QRectF bounds = run.boundingRect().translated(tile.origins[i]);
            if (bounds.right() < fromX || bounds.left() > toX)
                continue;
            if (whole) {
                line.append(run);
                glyphs += run.glyphIndexes().size();
                continue;
            }
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            QList<quint32> keptIndexes;
            QList<QPointF> keptPositions;
            for (qsizetype g = 0; g < indexes.size(); ++g) {
                const double x = origin + positions[g].x();
                if (x + fontSize >= fromX && x <= toX) {
                    keptIndexes.append(indexes[g]);
                    keptPositions.append(positions[g]);
                }
            }
            if (keptIndexes.isEmpty())
                continue;
            QGlyphRun part = run;
            part.setGlyphIndexes(keptIndexes);
            part.setPositions(keptPositions);
            glyphs += keptIndexes.size();
            line.append(part);
        }
    }
    if (outline >= 0) {
        for (qsizetype i = 0; i < shown.size(); ++i)
            GlyphOutlines::stroke(painter, shown[i], tile.origins[i], outline, outlineColor,
                                  GlyphOutlines::Mode::paths);
    }
    painter.setPen(color);
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (const QGlyphRun& run : shown[i])
            painter.drawGlyphRun(tile.origins[i], run);
    return glyphs;
}

}  // namespace

bool drawWatermark(QPainter& painter, const AnnotationElement& element, QSizeF canvas, bool hideCenterTile,
                   PixelBufferPool* pool, bool onlyThroughSprites)
{
    const QString* text = element.kind.string();
    const AnnotationStyle& style = element.style;
    if (!text || text->isEmpty() || !AnnotationText::isUsableSize(style.fontSize))
        return !onlyThroughSprites;
    const double angle = style.watermarkAngle;
    const QPointF anchor = WatermarkLayout::anchor(canvas, style.watermarkOffset);
    const QRectF clip = visibleImageRect(painter, canvas, 1) & QRectF(QPointF(0, 0), canvas);
    QList<QPointF> centers;
    WatermarkLayout::forEachTileCenter(*text, style.fontSize, angle, style.watermarkSpacing, style.watermarkOffset,
                                       canvas, clip, [&](QPointF center) { centers.append(center); });
    if (centers.isEmpty())
        return true;
    // The tile's own x that the clip can show: per centre, and over all of them.
    const QTransform unturn = QTransform().rotate(-angle);
    const auto shownX = [&](QPointF center) {
        double from = std::numeric_limits<double>::infinity(), to = -from;
        for (const QPointF corner : {clip.topLeft(), clip.topRight(), clip.bottomLeft(), clip.bottomRight()}) {
            const double x = unturn.map(corner - center).x();
            from = std::min(from, x);
            to = std::max(to, x);
        }
        return std::pair(from - style.fontSize, to + style.fontSize);
    };
    double fromX = std::numeric_limits<double>::infinity(), toX = -fromX;
    for (const QPointF& center : centers) {
        const auto [from, to] = shownX(center);
        fromX = std::min(fromX, from);
        toX = std::max(toX, to);
    }
    const Tile tile = layoutTile(*text, style.fontSize, fromX, toX);
    const double outline =
        style.textOutline ? width(style.outlineWidth.value_or(std::max(style.fontSize / 12, 1.5))) : -1;
    const QColor outlineColorValue = outlineColor(style.strokeColor);
    const QColor color = style.strokeColor.toQColor();

    // Tiles never overlap, so one sprite of a tile, drawn at every centre,
    // shows what drawing each tile would.
    const QTransform transform = painter.transform();
    const bool upright =
        transform.type() <= QTransform::TxScale && transform.m11() == transform.m22() && transform.m11() > 0;
    const double scale = transform.m11();
    const double reach = std::max(outline, 0.0) / 2 + 2;
    QRectF box = QTransform().rotate(angle).mapRect(
        QRectF(-tile.size.width() / 2, -tile.size.height() / 2, tile.size.width(), tile.size.height()));
    box.adjust(-reach - 0.3 * style.fontSize, -reach, reach + 0.3 * style.fontSize, reach);
    const QRectF deviceBox(box.topLeft() * scale, box.size() * scale);
    const qint64 pixels = qint64(std::ceil(deviceBox.width()) + 1) * qint64(std::ceil(deviceBox.height()) + 1);
    // Made per quarter-pixel phase of the centres (a regular grid has few),
    // and blitted at whole pixels: no resampling. Worth it only when several
    // tiles share each sprite.
    constexpr int phases = 4;
    const auto phaseOf = [&](QPointF center) {
        const QPointF device = transform.map(center);
        return int((device.x() - std::floor(device.x())) * phases) * phases +
               int((device.y() - std::floor(device.y())) * phases);
    };
    std::set<int> distinctPhases;
    if (upright)
        for (const QPointF& center : centers)
            distinctPhases.insert(phaseOf(center));
    // Decided before the centre tile is taken out, so hiding it changes no
    // other tile.
    const bool useSprites =
        upright && centers.size() >= 2 * qsizetype(distinctPhases.size()) && pixels > 0 && pixels < (qint64(1) << 24);
    if (hideCenterTile)
        centers.removeIf(
            [&](QPointF center) { return std::hypot(center.x() - anchor.x(), center.y() - anchor.y()) < 0.5; });
    if (centers.isEmpty())
        return true;
    if (useSprites) {
        const QRect area = deviceBox.toAlignedRect().adjusted(-1, -1, 1, 1);
        std::map<int, QImage> sprites;
        const auto spriteFor = [&](int phaseX, int phaseY) -> const QImage& {
            QImage& sprite = sprites[phaseX * phases + phaseY];
            if (!sprite.isNull())
                return sprite;
            sprite = scratchImage(pool, area.size());
            if (sprite.isNull())
                return sprite;
            clearToTransparent(sprite);
            QPainter inner(&sprite);
            inner.setRenderHints(painter.renderHints());
            inner.translate(-area.left() + double(phaseX) / phases, -area.top() + double(phaseY) / phases);
            inner.scale(scale, scale);
            inner.rotate(angle);
            paintTile(inner, tile, style.fontSize, outline, outlineColorValue, color);
            return sprite;
        };
        // All made before any is drawn, so that a sprite that cannot be made
        // leaves nothing half drawn.
        if (onlyThroughSprites)
            for (const QPointF& center : centers) {
                const QPointF device = transform.map(center);
                if (spriteFor(int((device.x() - std::floor(device.x())) * phases),
                              int((device.y() - std::floor(device.y())) * phases))
                        .isNull())
                    return false;
            }
        painter.save();
        painter.resetTransform();
        bool complete = true;
        for (const QPointF& center : centers) {
            const QPointF device = transform.map(center);
            const QPointF whole(std::floor(device.x()), std::floor(device.y()));
            const QImage& sprite =
                spriteFor(int((device.x() - whole.x()) * phases), int((device.y() - whole.y()) * phases));
            if (sprite.isNull()) {
                complete = false;
                break;
            }
            painter.drawImage(QPoint(int(whole.x()), int(whole.y())) + area.topLeft(), sprite);
        }
        painter.restore();
        if (complete)
            return true;
    }
    if (onlyThroughSprites)
        return false;
    // Each tile drawn directly shows only its glyphs that reach into the clip,
    // and one watermark draws at most `maximumWatermarkGlyphs` of them: a long
    // text at a small font would cover the image with glyphs.
    qsizetype glyphsLeft = maximumWatermarkGlyphs;
    for (const QPointF& center : centers) {
        if (glyphsLeft <= 0)
            break;
        const auto [from, to] = shownX(center);
        painter.save();
        painter.translate(center);
        painter.rotate(angle);
        glyphsLeft -= paintTile(painter, tile, style.fontSize, outline, outlineColorValue, color, from, to);
        painter.restore();
    }
    return true;
}

}  // namespace NebrikAnnotation::ElementDrawing::Detail

namespace NebrikAnnotation::ElementDrawing {

qint64 watermarkTileCount(const AnnotationElement& element, QSizeF canvas, const QRectF& clip)
{
    const QString* text = element.kind.string();
    const AnnotationStyle& style = element.style;
    if (!element.kind.is(AnnotationKindCase::watermark) || !text || text->isEmpty() ||
        !AnnotationText::isUsableSize(style.fontSize))
        return 0;
    qint64 count = 0;
    WatermarkLayout::forEachTileCenter(*text, style.fontSize, style.watermarkAngle, style.watermarkSpacing,
                                       style.watermarkOffset, canvas, clip & QRectF(QPointF(0, 0), canvas),
                                       [&](QPointF) { ++count; });
    return count;
}

}  // namespace NebrikAnnotation::ElementDrawing

namespace NebrikAnnotation::ElementDrawing::Detail {

void drawPicture(QPainter& painter, const AnnotationElement& element)
{
    const AnnotationImage* payload = element.kind.imagePayload();
    if (!payload)
        return;
    const std::optional<QImage> decoded = AnnotationImageDecodeCache::image(*payload);
    if (!decoded || decoded->isNull())
        return;
    const QRectF rect = ValueSupport::standardized(regionRect(element));
    if (rect.isEmpty())
        return;
    painter.drawImage(rect, *decoded);
}

void drawTranslatedBlock(QPainter& painter, const AnnotationElement& element, bool hideGlyphs)
{
    const TranslatedBlock* block = element.kind.block();
    if (!block)
        return;
    const AnnotationStyle& style = element.style;
    const QRectF rect = ValueSupport::standardized(regionRect(element));
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return;
    const double size = std::max(finiteOr(style.fontSize, 1), 1.0);
    painter.save();
    applyBodyRotation(painter, element);
    if (style.fillColor) {
        const double grow = std::max(TranslatedTextLayout::verticalPaddingRatio * size, 1.0);
        const QRectF plate = rect.adjusted(-grow, -grow, grow, grow);
        const double radius = std::min(std::min(plate.width(), plate.height()) / 2, 0.15 * size);
        QPainterPath path;
        path.addRoundedRect(plate, radius, radius);
        painter.fillPath(path, style.fillColor->toQColor());
    }
    const QString text = block->displayedText();
    const double padding = TranslatedTextLayout::paddingRatio * size;
    const QRectF frame = rect.adjusted(padding, padding, -padding, -padding);
    if (hideGlyphs || text.isEmpty() || !(frame.width() > 0) || !(frame.height() > 0)) {
        painter.restore();
        return;
    }
    painter.setClipRect(rect, Qt::IntersectClip);
    const double extra = TranslatedTextLayout::extraLineSpacing(text, rect.width(), size, rect.height());
    const double pitch = AnnotationText::lineHeight(size) + TranslatedTextLayout::lineGapRatio * size + extra;
    const double firstBaseline =
        rect.top() + TranslatedTextLayout::verticalPaddingRatio * size + AnnotationText::ascent(size);
    painter.setPen(style.strokeColor.toQColor());
    const QList<AnnotationText::Line> lines = TranslatedTextLayout::lines(text, rect.width(), size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double baseline = firstBaseline + pitch * double(i);
        // Lines below the block are cut off by its clip; they are not shaped.
        if (baseline - AnnotationText::ascent(size) > rect.bottom())
            break;
        const QPointF origin(frame.left(), baseline);
        for (const QGlyphRun& run :
             AnnotationText::glyphRuns(QStringView(text).sliced(lines[i].start, lines[i].length), size))
            painter.drawGlyphRun(origin, run);
    }
    painter.restore();
}

}  // namespace NebrikAnnotation::ElementDrawing::Detail
