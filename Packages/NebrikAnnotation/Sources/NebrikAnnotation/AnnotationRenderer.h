#pragma once
// The one drawing path of an annotation document: the canvas draws through it
// on every redraw, and every finished result (copy, save, pin, capture) is
// flattened through it, so what the user sees while editing is what the output
// holds.
//
// Space: `draw` and `drawElements` paint in base-image pixels, origin at the
// top-left corner, y down, through whatever transform the caller set on the
// painter (the canvas maps image pixels onto its view). The painter's clip is
// honoured: work outside it is skipped, never drawn and thrown away.
//
// Threads: every function is reentrant and touches only its arguments, the
// engine and pixel buffer pool it is given (a drawing's scratch pictures come
// from its engine's pool) and the process-wide, locked caches (picture decodes,
// glyph outlines). An engine is used by one call at a time;
// `render` makes its own and may run on any thread. Flattening and encoding a
// 4K document take tens of milliseconds: callers (copy, save, pin, capture)
// flatten and encode on a worker, never on the main thread.
//
// Redaction: nothing drawn shows what a mosaic or blur covers. A magnifier
// samples the base with every mosaic and blur applied, whatever their order;
// a mosaic or blur whose filtered copy cannot be made covers its region with
// the region's mean colour instead of leaving it out. Whoever shows the base
// image elsewhere (a translation overlay, say) takes `redactedBase`.
//
// Failures never throw and are never logged: a document that cannot be
// flattened gives nothing; an element that cannot be drawn is left out and the
// others are drawn.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/MosaicEngine.h"

#include <QByteArray>
#include <QImage>
#include <QUuid>
#include <optional>

class QPainter;

namespace NebrikAnnotation {

struct AnnotationRenderer {
    // The base with every element drawn over it, cut to the crop: the crop is
    // standardised, intersected with the image and widened to whole pixels (a
    // crop outside the image, empty or not finite gives the whole image).
    // Format_ARGB32_Premultiplied in sRGB (a base in another colour space is
    // converted once), on pooled memory. Nothing for a base under 1 × 1 or an
    // image too large to allocate. The picture and the drawing's scratch
    // pictures come from `pool`.
    static std::optional<QImage> render(const AnnotationDocument& document, PixelBufferPool& pool);
    // PNG bytes of render().
    static std::optional<QByteArray> renderPNG(const AnnotationDocument& document, PixelBufferPool& pool);
    // A flattened image with its corners cut round (radius at most half the
    // smaller side; the pixels outside are transparent), premultiplied ARGB32
    // on pooled memory; only the corner squares differ from the image. A
    // radius of 0.5 or less (or not a number) gives the image unchanged. Null
    // for a null image or one too large to allocate.
    static QImage rounded(const QImage& image, double cornerRadius, PixelBufferPool& pool);
    // PNG bytes of rounded().
    static std::optional<QByteArray> roundedPNG(const QImage& image, double cornerRadius, PixelBufferPool& pool);

    // The base and then the elements, uncropped (the crop is the canvas's own
    // chrome). `hideWatermarkCenterTile` leaves out every watermark's tile at
    // its anchor; `hideContentFor` leaves out the glyphs of that one element (a
    // text's glyphs, a badge's label, a translated block's text), everything
    // else of it is drawn. The engine keeps what later calls reuse (filtered
    // copies, the base scaled to the view, element sprites); the whole document
    // is still painted on every call.
    static void draw(const AnnotationDocument& document, QPainter& painter, MosaicEngine& engine,
                     bool hideWatermarkCenterTile = false, const std::optional<QUuid>& hideContentFor = std::nullopt);
    // The elements only, for surfaces that paint their own background.
    static void drawElements(const AnnotationDocument& document, QPainter& painter, MosaicEngine& engine,
                             bool hideWatermarkCenterTile = false,
                             const std::optional<QUuid>& hideContentFor = std::nullopt);

    // PNG bytes that decode to exactly the image's pixels (a fast zlib level
    // and a cheap row filter; an opaque image is written without alpha).
    // Nothing for a null image or a failed encode.
    static std::optional<QByteArray> encodePNG(const QImage& image);

    // The engine's base with every mosaic and blur element of the document
    // applied as `draw` applies them, and nothing else; the whole image, or
    // only `area` (image pixels) when it is given. Null when the base is.
    static QImage redactedBase(const AnnotationDocument& document, MosaicEngine& engine,
                               const std::optional<QRect>& area = std::nullopt);
};

}  // namespace NebrikAnnotation
