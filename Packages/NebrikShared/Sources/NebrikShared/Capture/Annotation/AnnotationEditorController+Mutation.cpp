// Changes to single elements, and the edits that record their undo step at
// once: a picture inserted, a bend point added or removed, a curve straightened.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/ToolDraft.h"

#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::Geometry;

namespace {}  // namespace

void AnnotationEditorController::mutate(const QUuid& id, const std::function<void(AnnotationElement&)>& change)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    change(m_document.elements[index]);
    announceDocument();
}

void AnnotationEditorController::mutateSelection(const std::function<void(AnnotationElement&)>& change)
{
    bool any = false;
    QSet<QUuid> done;
    for (const QUuid& id : m_selection.all()) {
        const qsizetype index = indexOf(id);
        if (index < 0 || done.contains(id))
            continue;
        done.insert(id);
        change(m_document.elements[index]);
        any = true;
    }
    if (!any)
        return;
    announceDocument();
    notify();
}

// --- Edits recorded at once -----------------------------------------------

QUuid AnnotationEditorController::insertImage(const NebrikAnnotation::AnnotationImage& image,
                                              std::optional<QPointF> point)
{
    const AnnotationSnapshot before = m_document.snapshot();
    const double W = m_document.pixelSize().width(), H = m_document.pixelSize().height();
    const double w = image.pixelWidth, h = image.pixelHeight;
    QRectF rect(0, 0, 0, 0);
    const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
    if (usable(w) && usable(h) && usable(W) && usable(H)) {
        const double scale = std::min({W * 0.5 / w, H * 0.5 / h, 1.0});
        const double width = std::max(std::round(w * scale), 1.0);
        const double height = std::max(std::round(h * scale), 1.0);
        const QPointF centre = point.value_or(QPointF(W * 0.5, H * 0.5));
        const double x = std::min(std::max(std::round(centre.x() - width / 2), 0.0), W - width);
        const double y = std::min(std::max(std::round(centre.y() - height / 2), 0.0), H - height);
        rect = QRectF(x, y, width, height);
    }
    const QUuid id = QUuid::createUuid();
    m_elementCommands.insertRespectingZOrder(
        AnnotationElement{id, AnnotationKind::image(image), Geometry::rect(rect), AnnotationStyle::defaults()});
    m_selection.setPrimary(id);
    recordUndo(before);
    return id;
}

void AnnotationEditorController::replaceSelected(
    const std::function<AnnotationElement(const AnnotationElement&)>& replacement)
{
    if (!m_selection.primary())
        return;
    const std::optional<AnnotationElement> selected = element(*m_selection.primary());
    if (!selected)
        return;
    const AnnotationElement updated = replacement(*selected);
    if (updated == *selected)
        return;
    const AnnotationSnapshot before = m_document.snapshot();
    mutate(*m_selection.primary(), [&](AnnotationElement& e) { e = updated; });
    recordUndo(before);
}

void AnnotationEditorController::insertMidPoint(QPointF point)
{
    replaceSelected([&](const AnnotationElement& selected) {
        return NebrikAnnotation::HandleLayout::insertingMidPoint(selected, point);
    });
}

void AnnotationEditorController::removeMidPoint(int index)
{
    replaceSelected([&](const AnnotationElement& selected) {
        return NebrikAnnotation::HandleLayout::removingMidPoint(selected, index);
    });
}

void AnnotationEditorController::straightenSelectedCurve()
{
    replaceSelected([](AnnotationElement selected) {
        selected.style.curvature = 0;
        return selected;
    });
}

}  // namespace NebrikShared
