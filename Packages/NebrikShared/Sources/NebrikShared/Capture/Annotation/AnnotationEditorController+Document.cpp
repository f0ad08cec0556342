// The document as a whole: moving it onto a new base image, and flattening it.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/ToolDraft.h"

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::Geometry;

void AnnotationEditorController::adjustRegion(const QImage& newBase, QSizeF elementOffsetPixels)
{
    const QPointF d(elementOffsetPixels.width(), elementOffsetPixels.height());
    const QRectF canvas(0, 0, newBase.width(), newBase.height());
    const bool moves = d != QPointF(0, 0);
    // Bend points move with their element, or a curved arrow would bend
    // through where it used to be.
    const auto shift = [&](AnnotationSnapshot& snapshot) {
        for (AnnotationElement& e : snapshot.elements) {
            if (moves) {
                e.geometry = NebrikAnnotation::ToolDraft::translate(e.geometry, elementOffsetPixels);
                if (e.style.leaderTip)
                    *e.style.leaderTip += d;
                if (e.style.midPoints) {
                    for (QPointF& p : *e.style.midPoints)
                        p += d;
                }
            }
            if (e.kind.is(AnnotationKindCase::watermark))
                e.geometry = Geometry::rect(canvas);
        }
        if (moves && snapshot.cropRect)
            snapshot.cropRect = snapshot.cropRect->translated(d);
    };
    AnnotationSnapshot current = m_document.snapshot();
    shift(current);
    m_document.base = newBase;
    m_document.apply(current);
    m_history.transformAll(shift);
    m_mosaic = std::make_unique<NebrikAnnotation::MosaicEngine>(m_document.base, m_mosaic->pool());
    Q_EMIT changed(Field::document);
    notify();
}

std::optional<QImage> AnnotationEditorController::flattenImage() const
{
    return NebrikAnnotation::AnnotationRenderer::render(m_document, m_mosaic->pool());
}

std::optional<QByteArray> AnnotationEditorController::flattenPNG() const
{
    return NebrikAnnotation::AnnotationRenderer::renderPNG(m_document, m_mosaic->pool());
}

std::optional<NebrikAnnotation::AnnotationElement> AnnotationEditorController::existingWatermark() const
{
    for (const AnnotationElement& element : m_document.elements) {
        if (element.kind.is(AnnotationKindCase::watermark))
            return element;
    }
    return std::nullopt;
}

}  // namespace NebrikShared
