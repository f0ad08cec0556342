// Changes to single elements, the z-order rule and the layer commands, runs of
// small adjustments, and the edits that record their undo step at once.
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

namespace {

double bounded(double value, double lower, double upper)
{
    return std::min(std::max(value, lower), upper);
}

}  // namespace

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

// --- Runs of small adjustments --------------------------------------------

void AnnotationEditorController::transientChange(const std::function<void()>& change)
{
    m_history.runChange(change);
}

void AnnotationEditorController::adjustPrimaryProperty(double step)
{
    QList<QUuid> ids = m_selection.all();
    ids.removeIf([this](const QUuid& id) { return indexOf(id) < 0; });
    if (ids.isEmpty())
        return;
    transientChange([&] {
        for (const QUuid& id : ids) {
            const qsizetype index = indexOf(id);
            if (index < 0)
                continue;
            const AnnotationStyle& style = m_document.elements.at(index).style;
            switch (m_document.elements.at(index).kind.kindCase()) {
            case AnnotationKindCase::text:
            case AnnotationKindCase::stepBadge:
            case AnnotationKindCase::watermark: {
                const double size = bounded(style.fontSize + 2 * step, 8, 200);
                m_style.setTextFontSize(size);
                mutate(id, [size](AnnotationElement& e) { e.style.fontSize = size; });
                break;
            }
            case AnnotationKindCase::translatedText: {
                const double size = bounded(style.fontSize + step, 6, 200);
                mutate(id, [size](AnnotationElement& e) {
                    NebrikAnnotation::TranslatedBlock block = *e.kind.block();
                    block.fontSizeLocked = true;
                    e.kind = AnnotationKind::translatedText(std::move(block));
                    e.style.fontSize = size;
                });
                break;
            }
            case AnnotationKindCase::arrow:
            case AnnotationKindCase::line:
            case AnnotationKindCase::rectangle:
            case AnnotationKindCase::ellipse:
            case AnnotationKindCase::freehand:
            case AnnotationKindCase::highlighter: {
                const double width = bounded(style.lineWidth + step, 1, 50);
                m_style.setLineWidth(width);
                mutate(id, [width](AnnotationElement& e) { e.style.lineWidth = width; });
                break;
            }
            case AnnotationKindCase::mosaic: {
                const double size = bounded(style.mosaicBlockSize + step, 4, 80);
                m_style.setMosaicBlockSize(size);
                mutate(id, [size](AnnotationElement& e) { e.style.mosaicBlockSize = size; });
                break;
            }
            case AnnotationKindCase::blur: {
                const double radius = bounded(style.blurRadius + step, 2, 60);
                m_style.setBlurRadius(radius);
                mutate(id, [radius](AnnotationElement& e) { e.style.blurRadius = radius; });
                break;
            }
            case AnnotationKindCase::magnifier: {
                const double zoom = bounded(style.magnifierZoom.value_or(4) + step, 1, 8);
                m_style.setMagnifierZoom(zoom);
                mutate(id, [zoom](AnnotationElement& e) { e.style.magnifierZoom = zoom; });
                break;
            }
            case AnnotationKindCase::image:
            case AnnotationKindCase::spotlight: break;
            }
        }
    });
    notify();
    persistDefaults();
}

void AnnotationEditorController::nudgeSelected(double dx, double dy)
{
    QList<QUuid> ids = m_selection.all();
    ids.removeIf([this](const QUuid& id) { return indexOf(id) < 0; });
    if (ids.isEmpty())
        return;
    transientChange([&] {
        for (const QUuid& id : ids) {
            mutate(id, [&](AnnotationElement& e) {
                if (e.kind.is(AnnotationKindCase::watermark)) {
                    e.style.watermarkOffset = clampWatermarkOffset(e.style.watermarkOffset + QSizeF(dx, dy));
                    return;
                }
                e.geometry = NebrikAnnotation::ToolDraft::translate(e.geometry, QSizeF(dx, dy));
                // A line's bend points go with its ends; a callout's leader
                // keeps its tip and so its bends.
                if (e.style.midPoints && !e.geometry.asPoint())
                    for (QPointF& p : *e.style.midPoints)
                        p += QPointF(dx, dy);
            });
        }
    });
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
