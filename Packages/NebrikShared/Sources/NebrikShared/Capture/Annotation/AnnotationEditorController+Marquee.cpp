// Rubber-band selection, panning a magnifier's content, the watermark pattern's
// offset, flattening and re-basing the document, and the rules for committed
// texts and labels.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/ToolDraft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::Geometry;

namespace {

// Boxes of size 0 count: a horizontal line's box has no height, and a
// rubber band touching it still takes it.
QRectF spanning(const QRectF& a, const QRectF& b)
{
    const double left = std::min(a.left(), b.left()), top = std::min(a.top(), b.top());
    return QRectF(left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top);
}

bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

}  // namespace

void AnnotationEditorController::applyMarqueeSelection(const QRectF& rect)
{
    if (!m_gesture.marqueeBaseline)
        return;
    QList<QUuid> selected = m_gesture.marqueeBaseline->co;
    if (m_gesture.marqueeBaseline->primary && !selected.contains(*m_gesture.marqueeBaseline->primary))
        selected.append(*m_gesture.marqueeBaseline->primary);
    std::optional<QUuid> lastHit;
    for (const AnnotationElement& e : std::as_const(m_document.elements)) {
        if (e.kind.is(AnnotationKindCase::watermark))
            continue;
        const QRectF box = NebrikAnnotation::ElementBounds::visualBox(e);
        const QRectF bounds = spanning(box, NebrikAnnotation::ElementRotation::worldBounds(box, e));
        if (overlaps(bounds, rect.normalized())) {
            if (!selected.contains(e.id))
                selected.append(e.id);
            lastHit = e.id;
        }
    }
    const std::optional<QUuid> primary =
        m_gesture.marqueeBaseline->primary ? m_gesture.marqueeBaseline->primary : lastHit;
    if (primary && primary != m_selection.primary()) {
        if (const std::optional<AnnotationElement> e = element(*primary))
            syncStyleControls(*e);
    }
    m_selection.setPrimary(primary);
    if (primary)
        selected.removeAll(*primary);
    m_selection.setCoSelected(selected);
}

void AnnotationEditorController::panLens(const QUuid& id, QPointF from, QPointF to)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const AnnotationElement& lens = m_document.elements.at(index);
    const auto* r = lens.geometry.asRect();
    if (!r)
        return;
    const double zoom = lens.style.magnifierZoom ? std::max(*lens.style.magnifierZoom, 1.0) : 4.0;
    const QSizeF offset = lens.style.magnifierOffset.value_or(QSizeF(0, 0));
    const QRectF rect = r->rect.normalized();
    const QSizeF size = m_document.pixelSize();
    const double width = std::min(std::max(offset.width() - (to.x() - from.x()) / zoom, -rect.center().x()),
                                  size.width() - rect.center().x());
    const double height = std::min(std::max(offset.height() - (to.y() - from.y()) / zoom, -rect.center().y()),
                                   size.height() - rect.center().y());
    mutate(id, [&](AnnotationElement& e) { e.style.magnifierOffset = QSizeF(width, height); });
}

QSizeF AnnotationEditorController::clampWatermarkOffset(QSizeF offset) const
{
    const double W = m_document.pixelSize().width(), H = m_document.pixelSize().height();
    return QSizeF(std::min(std::max(offset.width() + W / 2, 0.0), W) - W / 2,
                  std::min(std::max(offset.height() + H / 2, 0.0), H) - H / 2);
}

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
    m_mosaic = std::make_unique<NebrikAnnotation::MosaicEngine>(m_document.base);
    announceDocument();
    notify();
}

std::optional<QImage> AnnotationEditorController::flattenImage() const
{
    return NebrikAnnotation::AnnotationRenderer::render(m_document);
}

std::optional<QByteArray> AnnotationEditorController::flattenPNG() const
{
    return NebrikAnnotation::AnnotationRenderer::renderPNG(m_document);
}

}  // namespace NebrikShared
