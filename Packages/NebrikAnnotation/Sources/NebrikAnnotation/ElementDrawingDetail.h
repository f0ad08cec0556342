#pragma once
// The per-kind drawers behind ElementDrawing::draw, shared by its source files.
// Each draws one element at full opacity state as the dispatcher left the
// painter (opacity, layer, rotation already applied where the dispatcher owns
// them) and restores what it changes.
#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/PixelBufferPool.h"

#include <QImage>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstring>

class QPainter;

namespace NebrikAnnotation::ElementDrawing::Detail {

// Values as drawn: non-finite widths count as 0, negative ones as 0.
inline double width(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}
inline double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}
// Opacity clamped to 0...1; a value that is not a number draws opaque, so a
// broken value never uncovers what a region hides.
inline double opacity(double value)
{
    return std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0);
}
// The opacity an element is drawn with. A mosaic or blur is always drawn
// opaque, whatever it stores: a translucent one would show what it hides.
inline double drawnOpacity(const AnnotationElement& element)
{
    if (element.kind.is(AnnotationKindCase::mosaic) || element.kind.is(AnnotationKindCase::blur))
        return 1.0;
    return opacity(element.style.opacity);
}

// Every pixel transparent. A plain memset: QImage::fill hands large images to
// worker threads, which costs more than it saves on element-sized layers.
inline void clearToTransparent(QImage& image)
{
    if (!image.isNull())
        std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
}

// An uninitialised picture from the pool, or on fresh memory when there is
// none (a drawing made without an engine).
inline QImage scratchImage(PixelBufferPool* pool, QSize size,
                           QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    return pool ? pool->image(size, format) : QImage(size, format);
}
// The pool of the drawing's engine, if it has one.
inline PixelBufferPool* poolOf(const Context& context)
{
    return context.engine ? &context.engine->pool() : nullptr;
}

// `target` (of the source's size, 32-bit pixels) holding the source moved by
// `shift`, clear where the source does not reach: the source drawn over a
// clear image at that offset.
void copyShifted(const QImage& source, QPoint shift, QImage& target);
// A pen whose dash lengths are given in pixels.
void setDash(QPen& pen, double dash, double gap);
// The element's dash pattern (when dashed) on the pen.
void applyElementDash(QPen& pen, const AnnotationElement& element);
// Turns the painter about the element's body centre by its rotation, for the
// kinds that rotate.
void applyBodyRotation(QPainter& painter, const AnnotationElement& element);

// The line (painter coordinates) stroked `lineWidth` wide with round caps and
// joins in `color`: each pixel's coverage worked out from its distance to the
// line, the stroke's edge taken as straight across the pixel, so a long
// winding stroke costs what its pixels do. False, with nothing drawn, where
// the painter's transform is not a scaled turn or its device is scaled.
bool fillRoundStroke(QPainter& painter, const QList<QPointF>& line, double lineWidth, const QColor& color);

void drawShape(QPainter& painter, const AnnotationElement& element);
void drawFreehand(QPainter& painter, const AnnotationElement& element);
// A solid freehand stroke filled pixel by pixel (fillRoundStroke); false, with
// nothing drawn, where that cannot be done.
bool fillFreehand(QPainter& painter, const AnnotationElement& element);
void drawHighlighter(QPainter& painter, const AnnotationElement& element);
void drawLine(QPainter& painter, const AnnotationElement& element);
void drawArrow(QPainter& painter, const AnnotationElement& element);

void drawText(QPainter& painter, const AnnotationElement& element, bool hideGlyphs);
void drawStepBadge(QPainter& painter, const AnnotationElement& element, bool hideNumber);

// With `onlyThroughSprites` it draws nothing and gives false unless every tile
// is blitted from one sprite per phase (tiles never overlap, so each target
// pixel then takes at most one tile's pixel).
bool drawWatermark(QPainter& painter, const AnnotationElement& element, QSizeF canvas, bool hideCenterTile,
                   PixelBufferPool* pool, bool onlyThroughSprites = false);
void drawPicture(QPainter& painter, const AnnotationElement& element);
void drawTranslatedBlock(QPainter& painter, const AnnotationElement& element, bool hideGlyphs);

// Mosaic, blur and magnifier with their shadows and borders.
void drawRegionEffect(QPainter& painter, const AnnotationElement& element, const Context& context);
// The effect alone (the filtered copy under the region's clip, or the opaque
// fallback), as redaction applies it.
void applyFilter(QPainter& painter, const AnnotationElement& element, MosaicEngine& engine);

// What applyFilter will ask the engine for, drawn through this painter; nothing
// for other kinds or a region that shows nothing.
std::optional<MosaicEngine::FillRequest> filterRequest(const QPainter& painter, const AnnotationElement& element,
                                                       const MosaicEngine& engine);

// The shadow `path` would cast with these metrics (y up, as stored), drawn
// where the painter's clip allows; the path itself is not filled.
void drawPathShadow(QPainter& painter, const QPainterPath& path, const ShadowMetrics& metrics, PixelBufferPool* pool);

// `source` of the image (all of it when null) drawn with its top-left corner
// at `at`, a band of rows at a time. The raster engine hands a blit of more
// than about a hundred rows to its thread pool and waits for it, which costs
// more than the blit on the calling thread; the pixels are the same.
void drawImageInBands(QPainter& painter, QPoint at, const QImage& image, QRect source = QRect());

// The path turned with the element about its rotation centre (unchanged when
// the element is not turned).
QPainterPath turned(const QPainterPath& path, const AnnotationElement& element);

// The image-space rectangle the painter's clip leaves visible (the canvas when
// the painter has no clip), grown by `margin`.
QRectF visibleImageRect(const QPainter& painter, QSizeF canvas, double margin = 0);

}  // namespace NebrikAnnotation::ElementDrawing::Detail
