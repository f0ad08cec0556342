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

Tile layoutTile(const QString& text, double fontSize)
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
        tile.runs.append(AnnotationText::glyphRuns(line, fontSize));
    }
    tile.size = QSizeF(widest, lineHeight * n);
    return tile;
}

void paintTile(QPainter& painter, const Tile& tile, double outline, const QColor& outlineColor, const QColor& color)
{
    if (outline >= 0) {
        for (qsizetype i = 0; i < tile.runs.size(); ++i)
            GlyphOutlines::stroke(painter, tile.runs[i], tile.origins[i], outline, outlineColor,
                                  GlyphOutlines::Mode::paths);
    }
    painter.setPen(color);
    for (qsizetype i = 0; i < tile.runs.size(); ++i)
        for (const QGlyphRun& run : tile.runs[i])
            painter.drawGlyphRun(tile.origins[i], run);
}

}  // namespace

void drawWatermark(QPainter& painter, const AnnotationElement& element, QSizeF canvas, bool hideCenterTile)
{
    const QString* text = element.kind.string();
    const AnnotationStyle& style = element.style;
    if (!text || text->isEmpty() || !AnnotationText::isUsableSize(style.fontSize))
        return;
    const double angle = style.watermarkAngle;
    const QPointF anchor = WatermarkLayout::anchor(canvas, style.watermarkOffset);
    const QRectF clip = visibleImageRect(painter, canvas, 1) & QRectF(QPointF(0, 0), canvas);
    QList<QPointF> centers;
    WatermarkLayout::forEachTileCenter(*text, style.fontSize, angle, style.watermarkSpacing, style.watermarkOffset,
                                       canvas, clip, [&](QPointF center) { centers.append(center); });
    if (centers.isEmpty())
        return;
    const Tile tile = layoutTile(*text, style.fontSize);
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
        return;
    if (useSprites) {
        const QRect area = deviceBox.toAlignedRect().adjusted(-1, -1, 1, 1);
        std::map<int, QImage> sprites;
        const auto spriteFor = [&](int phaseX, int phaseY) -> const QImage& {
            QImage& sprite = sprites[phaseX * phases + phaseY];
            if (!sprite.isNull())
                return sprite;
            sprite = PixelBufferPool::shared().image(area.size());
            if (sprite.isNull())
                return sprite;
            clearToTransparent(sprite);
            QPainter inner(&sprite);
            inner.setRenderHints(painter.renderHints());
            inner.translate(-area.left() + double(phaseX) / phases, -area.top() + double(phaseY) / phases);
            inner.scale(scale, scale);
            inner.rotate(angle);
            paintTile(inner, tile, outline, outlineColorValue, color);
            return sprite;
        };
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
            return;
    }
    for (const QPointF& center : centers) {
        painter.save();
        painter.translate(center);
        painter.rotate(angle);
        paintTile(painter, tile, outline, outlineColorValue, color);
        painter.restore();
    }
}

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
