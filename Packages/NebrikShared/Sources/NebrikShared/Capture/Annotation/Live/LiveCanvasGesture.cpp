#include "LiveCanvasGesture.h"

#include "NebrikAnnotation/ElementBounds.h"

namespace NebrikShared::LiveCanvasGesture {

using namespace NebrikAnnotation;

QRectF spanned(QPointF a, QPointF b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

QList<QUuid> touched(const QList<AnnotationElement>& elements, const QRectF& rect)
{
    QList<QUuid> ids;
    for (const AnnotationElement& element : elements) {
        const QRectF box = ElementBounds::visualBox(element);
        if (box.left() <= rect.right() && rect.left() <= box.right() && box.top() <= rect.bottom() &&
            rect.top() <= box.bottom())
            ids.append(element.id);
    }
    return ids;
}

LiveSelection marqueeSelection(const LiveSelection& baseline, const QList<QUuid>& touched)
{
    const QList<QUuid> kept = baseline.all();
    QSet<QUuid> ids(kept.cbegin(), kept.cend());
    for (const QUuid& id : touched)
        ids.insert(id);
    const std::optional<QUuid> primary = baseline.primary();
    const std::optional<QUuid> topmost = touched.isEmpty() ? std::nullopt : std::optional<QUuid>(touched.last());
    LiveSelection selection;
    selection.assign(primary ? primary : topmost, ids);
    return selection;
}

}  // namespace NebrikShared::LiveCanvasGesture
