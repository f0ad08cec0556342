// The one-shot element commands the canvas's keys call: delete, layer order,
// select all, undo and redo, duplicate, and the element clipboard's copy, cut
// and paste.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"

#include <QSet>
#include <algorithm>

namespace NebrikShared {

void AnnotationEditorController::deleteSelected()
{
    const QList<QUuid> selected = m_selection.all();
    const QSet<QUuid> ids(selected.cbegin(), selected.cend());
    if (ids.isEmpty())
        return;
    const bool any = std::any_of(m_document.elements.cbegin(), m_document.elements.cend(),
                                 [&](const AnnotationElement& e) { return ids.contains(e.id); });
    if (!any)
        return;
    const AnnotationSnapshot before = m_document.snapshot();
    m_document.elements.removeIf([&](const AnnotationElement& e) { return ids.contains(e.id); });
    announceDocument();
    m_selection.setPrimary(std::nullopt);
    m_selection.setCoSelected({});
    recordUndo(before);
}

void AnnotationEditorController::changeSelectionLayer(bool forward, bool toEdge)
{
    if (toEdge)
        moveSelectedToEdge(forward);
    else
        moveSelected(forward);
}

void AnnotationEditorController::selectAll()
{
    if (m_document.elements.isEmpty())
        return;
    const QUuid primary = m_document.elements.last().id;
    QList<QUuid> others;
    for (const AnnotationElement& e : std::as_const(m_document.elements))
        if (e.id != primary && !others.contains(e.id))
            others.append(e.id);
    m_selection.setPrimary(primary);
    m_selection.setCoSelected(std::move(others));
    if (const std::optional<AnnotationElement> top = element(primary))
        syncStyleControls(*top);
    notify();
}

void AnnotationEditorController::closeTransientRun()
{
    m_history.closeRun();
}

void AnnotationEditorController::performUndo()
{
    // A pending colour change is its own step, so this undo removes exactly it.
    m_styleCommands.commitColorGesture();
    // A run of nudges or wheel steps still waiting for its timer would be
    // recorded after the undo and wipe the redo history; close it now.
    closeTransientRun();
    std::optional<AnnotationSnapshot> previous = m_history.undo();
    if (!previous)
        return;
    m_document.apply(*previous);
    announceDocument();
    m_selection.setPrimary(std::nullopt);
    m_history.publish();
    notify();
}

void AnnotationEditorController::performRedo()
{
    m_styleCommands.commitColorGesture();
    closeTransientRun();
    std::optional<AnnotationSnapshot> next = m_history.redo();
    if (!next)
        return;
    m_document.apply(*next);
    announceDocument();
    m_selection.setPrimary(std::nullopt);
    m_history.publish();
    notify();
}

void AnnotationEditorController::duplicateSelected()
{
    if (!m_selection.primary())
        return;
    const std::optional<AnnotationElement> original = element(*m_selection.primary());
    if (!original ||
        NebrikAnnotation::AnnotationElementsReader::refusal(m_document.elements, {*original}, m_document.pixelSize()))
        return;
    const AnnotationSnapshot before = m_document.snapshot();
    AnnotationElement copy =
        AnnotationElementClipboard::translated(*original, QSizeF(AnnotationElementClipboard::pasteOffset,
                                                                 AnnotationElementClipboard::pasteOffset));
    copy.id = QUuid::createUuid();
    const QUuid id = copy.id;
    insertRespectingZOrder(std::move(copy));
    m_selection.setPrimary(id);
    recordUndo(before);
}

bool AnnotationEditorController::copySelected(qint64 pasteboardChangeCount)
{
    if (!m_selection.primary())
        return false;
    const std::optional<AnnotationElement> primary = element(*m_selection.primary());
    if (!primary)
        return false;
    AnnotationElementClipboard::copy({*primary}, pasteboardChangeCount);
    return true;
}

bool AnnotationEditorController::cutSelected(qint64 pasteboardChangeCount)
{
    // Only the primary element reaches the clipboard, so only it goes: the
    // co-selected elements stay in the document.
    const std::optional<QUuid> primary = m_selection.primary();
    if (!copySelected(pasteboardChangeCount))
        return false;
    const AnnotationSnapshot before = m_document.snapshot();
    m_document.elements.removeIf([&](const AnnotationElement& e) { return e.id == *primary; });
    announceDocument();
    m_selection.setPrimary(std::nullopt);
    m_selection.setCoSelected({});
    recordUndo(before);
    return true;
}

bool AnnotationEditorController::pasteElement()
{
    if (!AnnotationElementClipboard::fitsInto(m_document.elements, m_document.pixelSize()))
        return false;
    const QList<AnnotationElement> pasted = AnnotationElementClipboard::take(
        QSizeF(AnnotationElementClipboard::pasteOffset, AnnotationElementClipboard::pasteOffset));
    if (pasted.isEmpty())
        return false;
    const AnnotationSnapshot before = m_document.snapshot();
    for (const AnnotationElement& e : pasted)
        insertRespectingZOrder(e);
    m_selection.setPrimary(pasted.last().id);
    recordUndo(before);
    return true;
}

}  // namespace NebrikShared
