// Rubber-band selection, panning a magnifier's content and the watermark
// pattern's offset.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationPointerGestures.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementRotation.h"

#include <algorithm>

namespace NebrikShared {

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationKindCase;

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

void AnnotationPointerGestures::applyMarqueeSelection(const QRectF& rect)
{
    if (!m_gesture.marqueeBaseline)
        return;
    QList<QUuid> selected = m_gesture.marqueeBaseline->co;
    if (m_gesture.marqueeBaseline->primary && !selected.contains(*m_gesture.marqueeBaseline->primary))
        selected.append(*m_gesture.marqueeBaseline->primary);
    std::optional<QUuid> lastHit;
    for (const AnnotationElement& e : std::as_const(document().elements)) {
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
            m_editor.showStyle(*e);
    }
    m_selection.setPrimary(primary);
    if (primary)
        selected.removeAll(*primary);
    m_selection.setCoSelected(selected);
}

void AnnotationPointerGestures::panLens(const QUuid& id, QPointF from, QPointF to)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const AnnotationElement& lens = document().elements.at(index);
    const auto* r = lens.geometry.asRect();
    if (!r)
        return;
    const double zoom = lens.style.magnifierZoom ? std::max(*lens.style.magnifierZoom, 1.0) : 4.0;
    const QSizeF offset = lens.style.magnifierOffset.value_or(QSizeF(0, 0));
    const QRectF rect = r->rect.normalized();
    const QSizeF size = document().pixelSize();
    const double width = std::min(std::max(offset.width() - (to.x() - from.x()) / zoom, -rect.center().x()),
                                  size.width() - rect.center().x());
    const double height = std::min(std::max(offset.height() - (to.y() - from.y()) / zoom, -rect.center().y()),
                                   size.height() - rect.center().y());
    m_editor.mutate(id, [&](AnnotationElement& e) { e.style.magnifierOffset = QSizeF(width, height); });
}

QSizeF AnnotationPointerGestures::clampWatermarkOffset(QSizeF offset) const
{
    const double W = document().pixelSize().width(), H = document().pixelSize().height();
    return QSizeF(std::min(std::max(offset.width() + W / 2, 0.0), W) - W / 2,
                  std::min(std::max(offset.height() + H / 2, 0.0), H) - H / 2);
}

}  // namespace NebrikShared
