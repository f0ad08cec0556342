// The commands the hosts bind to keys and the menu: undo, redo, clear,
// duplicate, layer order, delete, select all, nudges, the element clipboard
// and pictures. Each records at most one undo step.
#include "LiveCanvasLogic.h"
#include "NebrikAnnotation/ToolDraft.h"
#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"
#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {
constexpr double duplicateOffset = 16;
}  // namespace

void LiveCanvasLogic::undo()
{
    if (m_textField.isOpen()) {
        m_textField.close();
        return;
    }
    const std::optional<AnnotationSnapshot> back = m_history.undo(m_document.snapshot());
    if (!back)
        return;
    m_document.apply(*back);
    m_selection.prune(m_document.elements);
    m_lifetime.stampMissing();
    redraw();
    documentChanged();
}

void LiveCanvasLogic::redo()
{
    if (m_textField.isOpen())
        return;
    const std::optional<AnnotationSnapshot> again = m_history.redo(m_document.snapshot());
    if (!again)
        return;
    m_document.apply(*again);
    m_selection.prune(m_document.elements);
    m_lifetime.stampMissing();
    redraw();
    documentChanged();
}

void LiveCanvasLogic::clear()
{
    if (m_textField.isOpen())
        m_textField.close();
    m_laser.clear();
    if (m_document.elements.isEmpty())
        return;
    m_history.record(m_document.snapshot());
    m_document.elements.clear();
    m_lifetime.forgetAll();
    m_selection.clear();
    redraw();
    documentChanged();
}

void LiveCanvasLogic::duplicateSelection()
{
    const QList<QUuid> kept = m_selection.existing(m_document.elements);
    if (kept.isEmpty())
        return;
    m_history.record(m_document.snapshot());
    QList<QUuid> copies;
    for (const QUuid& id : kept) {
        AnnotationElement copy = *element(id);
        copy.id = QUuid::createUuid();
        copy.geometry = ToolDraft::translate(copy.geometry, QSizeF(duplicateOffset, duplicateOffset));
        m_document.elements.append(copy);
        copies.append(copy.id);
    }
    m_selection.assign(copies);
    redraw();
}

void LiveCanvasLogic::changeSelectionLayer(bool forward, bool toEdge)
{
    const QList<QUuid> all = allSelectedIDs();
    const QSet<QUuid> ids(all.cbegin(), all.cend());
    if (ids.isEmpty())
        return;
    QList<AnnotationElement> selected;
    QList<AnnotationElement> rest;
    qsizetype lowest = -1;
    qsizetype highest = -1;
    for (qsizetype i = 0; i < m_document.elements.size(); ++i) {
        const AnnotationElement& element = m_document.elements[i];
        if (ids.contains(element.id)) {
            selected.append(element);
            if (lowest < 0)
                lowest = i;
            highest = i;
        } else {
            rest.append(element);
        }
    }
    if (selected.isEmpty())
        return;
    m_history.closeRun();
    const AnnotationSnapshot before = m_document.snapshot();
    QList<AnnotationElement> order;
    if (toEdge) {
        order = forward ? rest + selected : selected + rest;
    } else {
        const qsizetype pivotIndex = forward ? highest + 1 : lowest - 1;
        if (pivotIndex < 0 || pivotIndex >= m_document.elements.size())
            return;
        const QUuid pivot = m_document.elements[pivotIndex].id;
        for (const AnnotationElement& element : rest) {
            if (element.id == pivot && !forward)
                order += selected;
            order.append(element);
            if (element.id == pivot && forward)
                order += selected;
        }
    }
    m_document.elements = order;
    if (m_document.snapshot() != before) {
        m_history.record(before);
        redraw();
    }
}

void LiveCanvasLogic::deleteSelection()
{
    const QList<QUuid> all = allSelectedIDs();
    if (all.isEmpty())
        return;
    const QSet<QUuid> ids(all.cbegin(), all.cend());
    m_history.record(m_document.snapshot());
    m_document.elements.removeIf([&](const AnnotationElement& element) { return ids.contains(element.id); });
    m_selection.clear();
    redraw();
    documentChanged();
}

void LiveCanvasLogic::selectAllElements()
{
    if (m_document.elements.isEmpty())
        return;
    if (m_textField.isOpen())
        m_textField.close();
    QList<QUuid> ids;
    for (const AnnotationElement& element : m_document.elements)
        ids.append(element.id);
    m_selection.assign(ids);
    redraw();
}

void LiveCanvasLogic::nudgeSelection(double dx, double dy)
{
    const QList<QUuid> kept = m_selection.existing(m_document.elements);
    if (kept.isEmpty())
        return;
    m_history.continueRun(m_document.snapshot());
    for (const QUuid& id : kept) {
        AnnotationElement* moved = mutableElement(id);
        moved->geometry = ToolDraft::translate(moved->geometry, QSizeF(dx, dy));
        m_history.markChanged();
    }
    redraw();
}

bool LiveCanvasLogic::copySelection(qint64 changeCount)
{
    QList<AnnotationElement> elements;
    for (const QUuid& id : m_selection.existing(m_document.elements))
        elements.append(*element(id));
    if (elements.isEmpty())
        return false;
    AnnotationElementClipboard::copy(elements, changeCount);
    return true;
}

bool LiveCanvasLogic::cutSelection(qint64 changeCount)
{
    if (!copySelection(changeCount))
        return false;
    deleteSelection();
    return true;
}

bool LiveCanvasLogic::pasteElements()
{
    if (!drawingEnabled || m_textField.isOpen())
        return false;
    // The document keeps the bounds every reader of elements keeps.
    if (!AnnotationElementClipboard::fitsInto(m_document.elements, m_document.pixelSize()))
        return false;
    const QList<AnnotationElement> pasted = AnnotationElementClipboard::take(
        QSizeF(AnnotationElementClipboard::pasteOffset, AnnotationElementClipboard::pasteOffset));
    if (pasted.isEmpty())
        return false;
    m_history.record(m_document.snapshot());
    QList<QUuid> ids;
    for (const AnnotationElement& element : pasted) {
        m_document.elements.append(element);
        ids.append(element.id);
    }
    m_selection.assign(ids);
    for (const QUuid& id : ids)
        m_lifetime.stamp(id);
    redraw();
    documentChanged();
    return true;
}

QUuid LiveCanvasLogic::insertImage(const AnnotationImage& image, std::optional<QPointF> anchor, double backingScale)
{
    if (m_textField.isOpen())
        m_textField.close();
    const double pointsPerPixel = backingScale >= 1 ? 1 / backingScale : 1;
    const QRectF rect =
        AnnotationImageImport::placement(QSizeF(image.pixelWidth, image.pixelHeight), m_size, anchor, pointsPerPixel);
    const AnnotationElement created = AnnotationImageImport::element(image, rect);
    m_history.record(m_document.snapshot());
    m_document.elements.append(created);
    m_selection.selectOnly(created.id);
    m_lifetime.stamp(created.id);
    redraw();
    documentChanged();
    return created.id;
}

}  // namespace NebrikShared
