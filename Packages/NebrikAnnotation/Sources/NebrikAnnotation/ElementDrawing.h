#pragma once
// How each kind of element is drawn, for the renderer. Image pixels, origin
// top left, y down, through the painter's transform. The rules shared by all
// kinds live here: opacity (clamped to 0...1 when drawn; a mosaic or blur is
// always drawn opaque, its stored opacity kept), one drop shadow per
// element, rotation about the element's centre, and group compositing of
// elements drawn in several overlapping pieces.
//
// Elements other than the region effects and the watermark are drawn into a
// pooled layer the size of their device box plus their shadow's reach (never
// the canvas) and composited once, which also gives one shadow per element and
// applies a translucent element's opacity to the whole group; the layer is
// kept on the engine as a sprite, keyed by the element's value, the transform
// and the hide flags. The watermark takes a layer only when it is shadowed, or
// translucent and outlined.
//
// Stateless apart from the engine passed in (whose pool the layers come from)
// and the process-wide glyph cache; reentrant.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/MosaicEngine.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <functional>
#include <optional>

class QPainter;

namespace NebrikAnnotation::ElementDrawing {

// Extra gap between text lines as a fraction of a line's height; the pitch of
// text lines is 1.25 line heights. The in-place text editor spaces its lines
// with it too.
inline constexpr double textLineGapRatio = 0.25;

// The contrasting outline colour: black at 0.85 over a colour whose luminance
// 0.299 r + 0.587 g + 0.114 b exceeds 0.6, white at 0.9 otherwise.
QColor outlineColor(const RGBAColor& color);

// Blur and offset of an element's shadow. The offset is as stored, y up (the
// default (0, -2) falls downwards on the image); drawing turns y over.
struct ShadowMetrics {
    QSizeF offset;
    double blur = 0;
    bool operator==(const ShadowMetrics&) const = default;
};
ShadowMetrics shadowMetrics(const AnnotationStyle& style, double defaultBlur);

// The rectangle the element's geometry covers, image space, unturned.
QRectF regionRect(const AnnotationElement& element);

// The outline of a rect-geometry region, grown by `margin` and turned with the
// element; nothing for other geometries.
std::optional<QPainterPath> regionOutlinePath(const AnnotationElement& element, double margin);

// What one call of `draw` needs besides the element.
struct Context {
    QSizeF canvasSize;  // the base image's pixel size
    MosaicEngine* engine = nullptr;
    // The document's mosaic and blur elements, which a magnifier applies to
    // what it enlarges.
    QList<AnnotationElement> redactions;
    bool hideWatermarkCenterTile = false;
};

// The watermark tiles one drawing shows at most, over all its watermarks: a
// watermark that would go past them is left out whole (the renderer decides).
// The editor's one watermark at a small font on a 4K image shows a few
// thousand.
inline constexpr qint64 maximumWatermarkTiles = 20'000;
// The glyphs one watermark draws at most where its tiles are drawn one by one
// (a tile too large to keep as one picture: a long text).
inline constexpr qsizetype maximumWatermarkGlyphs = 8'000;
// How many tiles of the watermark meet the clip.
qint64 watermarkTileCount(const AnnotationElement& element, QSizeF canvas, const QRectF& clip);

// One element that is not a spotlight; `hideContent` leaves out its glyphs.
void draw(const AnnotationElement& element, QPainter& painter, const Context& context, bool hideContent = false);
// Makes the sprites the elements will be drawn through and that the engine
// does not hold yet (through `painter`'s transform and hints), side by side,
// and keeps them on the engine, so `draw` finds them there. `alongside` runs
// on the calling thread meanwhile (always exactly once).
void prepareSprites(const QList<const AnnotationElement*>& elements, const QPainter& painter, const Context& context,
                    const std::optional<QUuid>& hideContentFor, const std::function<void()>& alongside = {});
// The veil of all spotlights at once, with the holes' shadows and borders; the
// shadows' layers come from `pool` (fresh memory without one).
void drawSpotlights(const QList<AnnotationElement>& spotlights, QPainter& painter, QSizeF canvasSize,
                    PixelBufferPool* pool = nullptr);

// A conservative box around everything the element may paint, image space,
// before its shadow; null when the element draws nothing.
QRectF paintBounds(const AnnotationElement& element, QSizeF canvasSize);

}  // namespace NebrikAnnotation::ElementDrawing
