#include "NebrikAnnotation/ElementDrawing.h"

#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/ImageKernels.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikAnnotation/ValueSupport.h"

#include <QPainter>
#include <QString>
#include <QThreadPool>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NebrikAnnotation::ElementDrawing {

using Case = AnnotationKindCase;
using namespace Detail;

namespace {

// Layers and sprites beyond this many pixels are not made: the element is then
// drawn straight onto the target, without its shadow.
constexpr qint64 maximumLayerPixels = qint64(1) << 26;

bool isRegionKind(const AnnotationKind& kind)
{
    return kind.is(Case::mosaic) || kind.is(Case::blur) || kind.is(Case::magnifier) || kind.is(Case::spotlight);
}

bool needsGroupCompositing(const AnnotationElement& element)
{
    const AnnotationStyle& style = element.style;
    switch (element.kind.kindCase()) {
    case Case::text:
    case Case::stepBadge: return style.textOutline || style.leaderTip.has_value();
    case Case::watermark: return style.textOutline;
    case Case::arrow:
    case Case::line: return style.outline;
    case Case::rectangle:
    case Case::ellipse:
    case Case::translatedText: return style.fillColor.has_value();
    default: return false;
    }
}

void drawKind(QPainter& painter, const AnnotationElement& element, const Context& context, bool hideContent)
{
    // Text, badges and translated blocks turn inside their own drawers, the
    // region effects turn their paths; arrows, lines and the watermark never turn.
    const bool turnsBody = element.kind.is(Case::image) || element.kind.is(Case::rectangle) ||
                           element.kind.is(Case::ellipse) || element.kind.is(Case::freehand);
    if (turnsBody) {
        painter.save();
        applyBodyRotation(painter, element);
    }
    switch (element.kind.kindCase()) {
    case Case::text: drawText(painter, element, hideContent); break;
    case Case::stepBadge: drawStepBadge(painter, element, hideContent); break;
    case Case::watermark:
        drawWatermark(painter, element, context.canvasSize, context.hideWatermarkCenterTile, poolOf(context));
        break;
    case Case::image: drawPicture(painter, element); break;
    case Case::translatedText: drawTranslatedBlock(painter, element, hideContent); break;
    case Case::arrow: drawArrow(painter, element); break;
    case Case::line: drawLine(painter, element); break;
    case Case::rectangle:
    case Case::ellipse: drawShape(painter, element); break;
    case Case::freehand: drawFreehand(painter, element); break;
    case Case::highlighter: drawHighlighter(painter, element); break;
    case Case::mosaic:
    case Case::blur:
    case Case::magnifier: drawRegionEffect(painter, element, context); break;
    case Case::spotlight: break;
    }
    if (turnsBody)
        painter.restore();
}

double deviceScale(const QTransform& transform)
{
    return std::sqrt(std::abs(transform.determinant()));
}

QPointF deviceVector(const QTransform& transform, QPointF vector)
{
    return transform.map(vector) - transform.map(QPointF(0, 0));
}

// A premultiplied black image whose alpha is half the layer's, blurred.
QImage shadowOf(const QImage& layer, double sigma, PixelBufferPool* pool)
{
    // The colour is black throughout, so only the alpha is carried and blurred.
    QImage mask = scratchImage(pool, layer.size(), QImage::Format_Alpha8);
    QImage blurred = scratchImage(pool, layer.size());
    if (mask.isNull() || blurred.isNull())
        return {};
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < layer.width(); ++x)
            out[x] = uchar((qAlpha(in[x]) * 128 + 127) / 255);
    }
    // An element's layer is blurred in one piece on the calling thread: waking
    // pool threads costs more than such a blur, most of all on a busy machine.
    constexpr qint64 parallelPixels = qint64(1) << 21;
    if (qint64(mask.width()) * mask.height() < parallelPixels) {
        if (!ImageKernels::gaussianAlphaTile(mask, sigma, mask.rect(), blurred))
            return {};
        return blurred;
    }
    // Larger ones in bands on the idle pool threads; a band comes out as the
    // same rows of the whole-image blur.
    constexpr int bandHeight = 64;
    const int bands = (mask.height() + bandHeight - 1) / bandHeight;
    const bool blurredAll = ImageKernels::forEachInParallel(bands, [&](int band) {
        const QRect rows(0, band * bandHeight, mask.width(), std::min(bandHeight, mask.height() - band * bandHeight));
        QImage part = scratchImage(pool, rows.size());
        if (part.isNull() || !ImageKernels::gaussianAlphaTile(mask, sigma, rows, part))
            return false;
        for (int y = 0; y < rows.height(); ++y)
            std::memcpy(blurred.scanLine(rows.top() + y), part.constScanLine(y), 4 * size_t(rows.width()));
        return true;
    });
    if (!blurredAll)
        return {};
    return blurred;
}

QString spriteKey(const AnnotationElement& element, const QTransform& transform, bool hideContent, bool hideCenterTile)
{
    const std::size_t first = qHash(element, 0x51u);
    const std::size_t second = qHash(element, 0x2f1bu);
    return QStringLiteral("sprite/%1/%2/%3/%4/%5/%6/%7/%8/%9")
        .arg(first, 16, 16, QLatin1Char('0'))
        .arg(second, 16, 16, QLatin1Char('0'))
        .arg(transform.m11(), 0, 'g', 17)
        .arg(transform.m12(), 0, 'g', 17)
        .arg(transform.m21(), 0, 'g', 17)
        .arg(transform.m22(), 0, 'g', 17)
        .arg(transform.dx(), 0, 'g', 17)
        .arg(transform.dy(), 0, 'g', 17)
        .arg(int(hideContent) + 2 * int(hideCenterTile));
}

// The element drawn into a layer of its device box (plus its shadow's reach)
// with its shadow under it. The layer's top-left corner in device pixels comes
// first in the image's text "x", "y".
struct Sprite {
    QImage image;
    QPoint origin;
};

std::optional<Sprite> makeSprite(const QTransform& transform, QPainter::RenderHints hints,
                                 const AnnotationElement& element, const Context& context, bool hideContent,
                                 bool shadowed)
{
    const QRectF bounds = paintBounds(element, context.canvasSize);
    if (bounds.isNull())
        return Sprite{};
    int reach = 0;
    QPointF offset;
    double sigma = 0;
    if (shadowed) {
        const ShadowMetrics metrics = shadowMetrics(element.style, 4);
        sigma = width(metrics.blur) / 2 * deviceScale(transform);
        reach = ImageKernels::gaussianReach(sigma);
        offset = deviceVector(transform,
                              QPointF(finiteOr(metrics.offset.width(), 0), -finiteOr(metrics.offset.height(), 0)));
        if (std::abs(offset.x()) > 1e5 || std::abs(offset.y()) > 1e5)
            offset = QPointF();
    }
    const double spread = reach + std::max(std::abs(offset.x()), std::abs(offset.y()));
    const QRectF canvasDevice = transform.mapRect(QRectF(QPointF(0, 0), context.canvasSize));
    const QRectF content = transform.mapRect(bounds) & canvasDevice.adjusted(-spread, -spread, spread, spread);
    if (content.isEmpty())
        return Sprite{};
    const QRectF grown = content.adjusted(-reach, -reach, reach, reach);
    // Measured before any of it becomes an int: under an extreme zoom the
    // rectangle's own arithmetic would overflow.
    constexpr double reachable = double(1 << 29);
    if (grown.width() * grown.height() > double(maximumLayerPixels) || std::abs(grown.left()) > reachable ||
        std::abs(grown.top()) > reachable || std::abs(grown.right()) > reachable ||
        std::abs(grown.bottom()) > reachable)
        return std::nullopt;
    const QRect area(QPoint(int(std::floor(grown.left())), int(std::floor(grown.top()))),
                     QPoint(int(std::ceil(grown.right())) - 1, int(std::ceil(grown.bottom())) - 1));
    if (area.isEmpty() || qint64(area.width()) * area.height() > maximumLayerPixels)
        return std::nullopt;
    QImage layer = scratchImage(poolOf(context), area.size());
    if (layer.isNull())
        return std::nullopt;
    clearToTransparent(layer);
    {
        // The element's lines share their fonts (kept on this thread).
        const AnnotationText::FontScope fonts;
        QPainter inner(&layer);
        inner.setRenderHints(hints);
        inner.setTransform(transform * QTransform::fromTranslate(-area.left(), -area.top()));
        drawKind(inner, element, context, hideContent);
    }
    if (!shadowed)
        return Sprite{layer, area.topLeft()};
    const QImage shadow = shadowOf(layer, sigma, poolOf(context));
    QImage sprite = scratchImage(poolOf(context), area.size());
    if (shadow.isNull() || sprite.isNull())
        return Sprite{layer, area.topLeft()};
    if (offset == QPointF(std::round(offset.x()), std::round(offset.y()))) {
        // Drawn over clear pixels the shadow keeps its own values, so a whole
        // pixel's offset copies its rows in place.
        Detail::copyShifted(shadow, QPoint(int(offset.x()), int(offset.y())), sprite);
        QPainter composite(&sprite);
        composite.drawImage(0, 0, layer);
    } else {
        clearToTransparent(sprite);
        QPainter composite(&sprite);
        composite.drawImage(offset, shadow);
        composite.drawImage(0, 0, layer);
    }
    return Sprite{sprite, area.topLeft()};
}

// Whether the element is drawn through a sprite, and with its shadow.
struct SpriteUse {
    bool sprited = false;
    bool shadowed = false;
};

// A drawing that is never drawn again (a flattening) keeps no sprites, so an
// element whose sprite would be one layer of pixels that never overlap is
// drawn straight onto the target, to the same pixels: a solid freehand stroke
// filled band by band (over a transparent layer a band's pixels stay exactly
// as they are, so the layer drawn on the target blends as the bands do).
bool drawsStraight(const AnnotationElement& element, const Context& context)
{
    return context.engine && context.engine->isSingleDraw() && element.kind.is(Case::freehand) &&
           !element.style.shadow && !element.style.dashed;
}

// A translucent outlined watermark is drawn as a group, through a layer of the
// whole picture. A flattening blits its tiles' sprites straight onto the
// picture instead, to the same pixels: the tiles never overlap, so each pixel
// of the layer holds one tile's pixel or none, and blending that pixel at the
// watermark's opacity is what blending the layer does. The tiles come out the
// same only where the picture is the layer would be: the whole canvas, at 1:1,
// unclipped.
bool drawsWatermarkStraight(const AnnotationElement& element, const QPainter& painter, const Context& context)
{
    const QPaintDevice* device = painter.device();
    return context.engine && context.engine->isSingleDraw() && element.kind.is(Case::watermark) && device &&
           device->devicePixelRatio() == 1 && painter.transform().isIdentity() && !painter.hasClipping() &&
           QSizeF(device->width(), device->height()) == context.canvasSize;
}

SpriteUse spriteUse(const AnnotationElement& element)
{
    if (element.kind.is(Case::spotlight))
        return {};
    if (const TranslatedBlock* block = element.kind.block(); block && block->isHidden)
        return {};
    const double alpha = drawnOpacity(element);
    if (alpha <= 0)
        return {};
    const bool region = isRegionKind(element.kind);
    const bool shadowed = element.style.shadow && !region;
    const bool group = (shadowed || alpha < 1) && needsGroupCompositing(element);
    // Every element but the region effects and the watermark (which keeps a
    // sprite of its tile) is drawn through a sprite kept on the engine, in the
    // canvas and in the flattened image alike, so both show the same pixels and
    // a redraw of an unchanged element is one blit.
    const bool sprited = !region && !element.kind.is(Case::watermark);
    return {shadowed || group || sprited, shadowed};
}

}  // namespace

QColor outlineColor(const RGBAColor& color)
{
    const double luminance = 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue;
    return luminance > 0.6 ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor::fromRgbF(1, 1, 1, 0.9f);
}

ShadowMetrics shadowMetrics(const AnnotationStyle& style, double defaultBlur)
{
    ShadowMetrics metrics;
    metrics.blur = style.shadowRadius.value_or(defaultBlur);
    if (style.shadowOffset)
        metrics.offset = *style.shadowOffset;
    else if (!style.shadowRadius)
        metrics.offset = QSizeF(0, -2);
    else
        metrics.offset = QSizeF(0, -0.5 * *style.shadowRadius);
    return metrics;
}

QRectF regionRect(const AnnotationElement& element)
{
    const Geometry& geometry = element.geometry;
    if (const auto* segment = geometry.asSegment()) {
        return {std::min(segment->from.x(), segment->to.x()), std::min(segment->from.y(), segment->to.y()),
                std::abs(segment->to.x() - segment->from.x()), std::abs(segment->to.y() - segment->from.y())};
    }
    if (const auto* rect = geometry.asRect())
        return rect->rect;
    if (const auto* point = geometry.asPoint())
        return {point->point, QSizeF(0, 0)};
    return geometry.boundingBox();
}

std::optional<QPainterPath> regionOutlinePath(const AnnotationElement& element, double margin)
{
    const auto* rect = element.geometry.asRect();
    if (!rect)
        return std::nullopt;
    const QRectF grown = ValueSupport::standardized(rect->rect).adjusted(-margin, -margin, margin, margin);
    const double w = grown.width(), h = grown.height();
    const double c = std::min(std::min(w, h) / 2 - margin, element.style.cornerRadius);
    QPainterPath path;
    const double k = std::min(std::min(w, h) / 2, margin + c);
    if (c > 0 && k > 0)
        path.addRoundedRect(grown, k, k);
    else
        path.addRect(grown);
    return turned(path, element);
}

QRectF paintBounds(const AnnotationElement& element, QSizeF canvasSize)
{
    const QRectF canvas(QPointF(0, 0), canvasSize);
    if (element.kind.is(Case::watermark) || element.kind.is(Case::spotlight))
        return canvas;
    const AnnotationStyle& style = element.style;
    QRectF box = ElementRotation::worldBounds(ElementBounds::visualBox(element), element);
    if (element.kind.is(Case::text) || element.kind.is(Case::stepBadge)) {
        // The leader bends through its mid points.
        if (style.leaderTip && style.midPoints)
            for (const QPointF& mid : *style.midPoints)
                box = ElementBounds::including(box, mid);
        if (element.kind.is(Case::text)) {
            // The glyphs of a rotated text turn about the body's centre.
            box |= ElementRotation::worldBounds(LeaderSupport::bodyRect(element), element);
        }
    }
    const double lineWidth = std::max(width(style.lineWidth), 1.0);
    const double leader = width(style.resolvedLeaderWidth());
    const double outline = std::max(width(style.outlineWidth.value_or(0)), 6.0);
    // How far strokes, heads and outlines reach beyond the geometry's box.
    double margin = 0;
    switch (element.kind.kindCase()) {
    case Case::arrow: margin = 2.2 * lineWidth + 2 * outline + 14; break;
    case Case::line:
    case Case::rectangle:
    case Case::ellipse:
    case Case::freehand: margin = 0.75 * lineWidth + 2 * outline + 4; break;
    case Case::highlighter: margin = 1.5 * lineWidth + 4; break;
    case Case::mosaic:
    case Case::blur:
    case Case::magnifier: margin = std::max({lineWidth, width(style.mosaicBlockSize), 24.0}) + 2 * outline + 4; break;
    default: margin = 3 * lineWidth + 2 * leader + 4 * outline + 0.2 * width(style.fontSize) + 16; break;
    }
    if (!std::isfinite(margin) || !std::isfinite(box.left()) || !std::isfinite(box.top()) ||
        !std::isfinite(box.width()) || !std::isfinite(box.height()))
        return canvas;
    return box.adjusted(-margin, -margin, margin, margin);
}

void draw(const AnnotationElement& element, QPainter& painter, const Context& context, bool hideContent)
{
    if (element.kind.is(Case::spotlight))
        return;
    if (const TranslatedBlock* block = element.kind.block(); block && block->isHidden)
        return;
    const double alpha = drawnOpacity(element);
    if (alpha <= 0)
        return;
    painter.save();
    if (drawsStraight(element, context)) {
        painter.save();
        painter.setOpacity(alpha);
        applyBodyRotation(painter, element);
        const bool drawn = fillFreehand(painter, element);
        painter.restore();
        if (drawn) {
            painter.restore();
            return;
        }
    }
    if (drawsWatermarkStraight(element, painter, context)) {
        painter.save();
        painter.setOpacity(alpha);
        const bool drawn =
            drawWatermark(painter, element, context.canvasSize, context.hideWatermarkCenterTile, poolOf(context), true);
        painter.restore();
        if (drawn) {
            painter.restore();
            return;
        }
    }
    const SpriteUse use = spriteUse(element);
    if (use.sprited) {
        const QTransform transform = painter.transform();
        const QString key = spriteKey(element, transform, hideContent,
                                      element.kind.is(Case::watermark) && context.hideWatermarkCenterTile);
        std::optional<Sprite> sprite;
        MosaicEngine::KeptImages* kept = context.engine ? &context.engine->keptImages() : nullptr;
        // A drawing that is never drawn again lets each sprite go once drawn,
        // so the next one is made in its memory instead of in fresh pages.
        const bool once = context.engine && context.engine->isSingleDraw();
        if (kept) {
            if (std::optional<QImage> image = once ? kept->take(key) : kept->find(key))
                sprite = Sprite{*image, QPoint(image->offset())};
        }
        if (!sprite) {
            sprite = makeSprite(transform, painter.renderHints(), element, context, hideContent, use.shadowed);
            if (sprite && kept && !once && !sprite->image.isNull()) {
                sprite->image.setOffset(sprite->origin);
                kept->keep(key, sprite->image);
            }
        }
        if (sprite) {
            if (!sprite->image.isNull()) {
                painter.resetTransform();
                painter.setOpacity(alpha);
                if (element.kind.is(Case::highlighter))
                    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
                drawImageInBands(painter, sprite->origin, sprite->image);
            }
            painter.restore();
            return;
        }
        // Too large for a layer: drawn directly, without the group's shadow.
    }
    painter.setOpacity(alpha);
    drawKind(painter, element, context, hideContent);
    painter.restore();
}

void prepareSprites(const QList<const AnnotationElement*>& elements, const QPainter& painter, const Context& context,
                    const std::optional<QUuid>& hideContentFor, const std::function<void()>& alongside)
{
    MosaicEngine::KeptImages* kept = context.engine ? &context.engine->keptImages() : nullptr;
    const QTransform transform = painter.transform();
    const QPainter::RenderHints hints = painter.renderHints();
    struct Job {
        const AnnotationElement* element;
        QString key;
        bool hideContent;
        bool shadowed;
        std::optional<Sprite> sprite;
    };
    std::vector<Job> jobs;
    // Made side by side, the layers are all held at once: only as many as the
    // kept sprites' budget holds; the others are made one by one where drawn.
    const QRectF canvasDevice = transform.mapRect(QRectF(QPointF(0, 0), context.canvasSize));
    double batchBytes = 0;
    for (const AnnotationElement* element : elements) {
        const SpriteUse use = spriteUse(*element);
        if (!use.sprited || drawsStraight(*element, context))
            continue;
        const bool hideContent = hideContentFor && element->id == *hideContentFor;
        QString key = spriteKey(*element, transform, hideContent,
                                element->kind.is(Case::watermark) && context.hideWatermarkCenterTile);
        if (kept && kept->find(key))
            continue;
        if (kept) {
            const QRectF layer = transform.mapRect(paintBounds(*element, context.canvasSize)) & canvasDevice;
            const double bytes = 4 * layer.width() * layer.height() * (use.shadowed ? 3 : 1);
            if (!(batchBytes + bytes <= double(kept->budget())))
                continue;
            batchBytes += bytes;
        }
        jobs.push_back({element, std::move(key), hideContent, use.shadowed, std::nullopt});
    }
    // One sprite alone is made where it is drawn, and so is every sprite where
    // no other thread could make one meanwhile.
    if (!kept || jobs.size() < 2 || QThreadPool::globalInstance()->maxThreadCount() < 2) {
        if (alongside)
            alongside();
        return;
    }
    // Each sprite is drawn on its own layer, so they are made side by side on
    // the pool's threads. There the raster engine fills in one piece instead of
    // splitting every large fill across the pool and waiting for it.
    ImageKernels::forEachInParallel(
        int(jobs.size()),
        [&](int index) {
            Job& job = jobs[size_t(index)];
            job.sprite = makeSprite(transform, hints, *job.element, context, job.hideContent, job.shadowed);
            return true;
        },
        alongside);
    for (Job& job : jobs) {
        if (!job.sprite || job.sprite->image.isNull())
            continue;
        job.sprite->image.setOffset(job.sprite->origin);
        kept->keep(job.key, job.sprite->image);
    }
}

namespace Detail {

void drawImageInBands(QPainter& painter, QPoint at, const QImage& image, QRect source)
{
    if (source.isNull())
        source = image.rect();
    constexpr int bandRows = 64;
    for (int top = source.top(); top <= source.bottom(); top += bandRows) {
        const QRect band(source.left(), top, source.width(), std::min(bandRows, source.bottom() + 1 - top));
        painter.drawImage(at + band.topLeft() - source.topLeft(), image, band);
    }
}

void copyShifted(const QImage& source, QPoint shift, QImage& target)
{
    const int w = source.width(), h = source.height();
    const int from = std::clamp(shift.x(), 0, w), to = std::clamp(w + shift.x(), 0, w);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        const int sourceRow = y - shift.y();
        if (sourceRow < 0 || sourceRow >= h || from >= to) {
            std::memset(out, 0, 4 * size_t(w));
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
        std::memset(out, 0, 4 * size_t(from));
        std::memcpy(out + from, in + from - shift.x(), 4 * size_t(to - from));
        std::memset(out + to, 0, 4 * size_t(w - to));
    }
}

void setDash(QPen& pen, double dash, double gap)
{
    // QPen measures dashes in pen widths, thin pens too; a cosmetic pen (width
    // 0) in pixels.
    const double unit = pen.widthF() > 0 ? pen.widthF() : 1.0;
    pen.setDashPattern({std::max(dash, 0.01) / unit, std::max(gap, 0.01) / unit});
    pen.setDashOffset(0);
}

void applyElementDash(QPen& pen, const AnnotationElement& element)
{
    if (!element.style.dashed)
        return;
    const double dash = finiteOr(element.style.dashLength.value_or(element.defaultDashLength()), 4);
    const double gap = std::max(0.6 * dash, 2.0) * element.dashGapScale();
    setDash(pen, dash, gap);
}

void applyBodyRotation(QPainter& painter, const AnnotationElement& element)
{
    const double degrees = ElementRotation::degrees(element);
    if (degrees == 0 || !std::isfinite(degrees))
        return;
    const QPointF center = ElementRotation::center(element);
    painter.translate(center);
    painter.rotate(degrees);
    painter.translate(-center);
}

QRectF visibleImageRect(const QPainter& painter, QSizeF canvas, double margin)
{
    const QRectF canvasRect(QPointF(0, 0), canvas);
    QRectF visible = canvasRect;
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        if (!clip.isNull())
            visible = clip;
    } else if (const QPaintDevice* device = painter.device()) {
        bool invertible = false;
        const QTransform inverse = painter.transform().inverted(&invertible);
        if (invertible)
            visible = inverse.mapRect(QRectF(0, 0, device->width(), device->height())) & canvasRect;
    }
    return visible.adjusted(-margin, -margin, margin, margin);
}

void drawPathShadow(QPainter& painter, const QPainterPath& path, const ShadowMetrics& metrics, PixelBufferPool* pool)
{
    const QTransform transform = painter.transform();
    const double sigma = width(metrics.blur) / 2 * deviceScale(transform);
    const int reach = ImageKernels::gaussianReach(sigma);
    QPointF offset =
        deviceVector(transform, QPointF(finiteOr(metrics.offset.width(), 0), -finiteOr(metrics.offset.height(), 0)));
    if (std::abs(offset.x()) > 1e5 || std::abs(offset.y()) > 1e5)
        offset = QPointF();
    // Only the part of the shadow that can reach the target is made.
    const double spread = reach + 1 + std::abs(offset.x()) + std::abs(offset.y());
    QRectF target(0, 0, 1e6, 1e6);
    if (const QPaintDevice* paintDevice = painter.device())
        target = QRectF(0, 0, paintDevice->width(), paintDevice->height());
    const QRectF device = transform.map(path).boundingRect().adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1) &
                          target.adjusted(-spread, -spread, spread, spread);
    if (device.isEmpty())
        return;
    const QRect area = device.toAlignedRect();
    if (area.isEmpty() || qint64(area.width()) * area.height() > maximumLayerPixels)
        return;
    QImage layer = scratchImage(pool, area.size());
    if (layer.isNull())
        return;
    clearToTransparent(layer);
    {
        QPainter inner(&layer);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.setTransform(transform * QTransform::fromTranslate(-area.left(), -area.top()));
        inner.fillPath(path, Qt::black);
    }
    const QImage shadow = shadowOf(layer, sigma, pool);
    if (shadow.isNull())
        return;
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(area.topLeft()) + offset, shadow);
    painter.restore();
}

}  // namespace Detail

}  // namespace NebrikAnnotation::ElementDrawing
