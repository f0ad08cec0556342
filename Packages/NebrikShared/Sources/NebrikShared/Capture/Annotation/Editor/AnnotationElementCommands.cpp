// The one-shot element commands: delete, layer order, select all, undo and
// redo, duplicate, and the element clipboard's copy, cut and paste.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationElementCommands.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"

#include <QSet>
#include <algorithm>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationSnapshot;

bool AnnotationElementCommands::isBackdrop(const NebrikAnnotation::AnnotationKind& kind)
{
    return kind.is(AnnotationKindCase::mosaic) || kind.is(AnnotationKindCase::blur) ||
           kind.is(AnnotationKindCase::magnifier);
}

AnnotationElementCommands::AnnotationElementCommands(AnnotationDocumentAccess& editor, AnnotationSelection& selection,
                                                     AnnotationEditHistory& history)
    : m_editor(editor), m_selection(selection), m_history(history)
{}

qsizetype AnnotationElementCommands::indexOf(const QUuid& id) const
{
    const QList<Element>& elements = document().elements;
    const auto it = std::find_if(elements.cbegin(), elements.cend(), [&id](const Element& e) { return e.id == id; });
    return it == elements.cend() ? -1 : it - elements.cbegin();
}

void AnnotationElementCommands::record(const AnnotationSnapshot& before)
{
    m_history.record(before);
    m_editor.notify();
}

void AnnotationElementCommands::recordRemoval(const AnnotationSnapshot& before)
{
    m_editor.announceDocument();
    m_selection.setPrimary(std::nullopt);
    m_selection.setCoSelected({});
    record(before);
}

void AnnotationElementCommands::insertRespectingZOrder(Element element)
{
    QList<Element>& elements = document().elements;
    if (!isBackdrop(element.kind)) {
        elements.append(std::move(element));
    } else {
        qsizetype at = 0;
        for (qsizetype i = elements.size() - 1; i >= 0; --i) {
            if (isBackdrop(elements.at(i).kind)) {
                at = i + 1;
                break;
            }
        }
        elements.insert(at, std::move(element));
    }
    m_editor.announceDocument();
}

void AnnotationElementCommands::deleteSelected()
{
    const QList<QUuid> selected = m_selection.all();
    const QSet<QUuid> ids(selected.cbegin(), selected.cend());
    const QList<Element>& elements = document().elements;
    if (std::none_of(elements.cbegin(), elements.cend(), [&](const Element& e) { return ids.contains(e.id); }))
        return;
    const AnnotationSnapshot before = document().snapshot();
    document().elements.removeIf([&](const Element& e) { return ids.contains(e.id); });
    recordRemoval(before);
}

void AnnotationElementCommands::changeSelectionLayer(bool forward, bool toEdge)
{
    if (!m_selection.primary())
        return;
    const qsizetype i = indexOf(*m_selection.primary());
    if (i < 0)
        return;
    const QList<Element>& elements = document().elements;
    const bool backdrop = isBackdrop(elements.at(i).kind);
    // The next place of the element's own block, or its block's far end.
    qsizetype target = i;
    if (!toEdge) {
        const qsizetype j = forward ? i + 1 : i - 1;
        if (j >= 0 && j < elements.size() && isBackdrop(elements.at(j).kind) == backdrop)
            target = j;
    } else {
        for (qsizetype k = 0; k < elements.size(); ++k) {
            if (isBackdrop(elements.at(k).kind) == backdrop)
                target = forward ? std::max(target, k) : std::min(target, k);
        }
    }
    if (target == i)
        return;
    const AnnotationSnapshot before = document().snapshot();
    document().elements.move(i, target);
    m_editor.announceDocument();
    record(before);
}

void AnnotationElementCommands::selectAll()
{
    const QList<Element>& elements = document().elements;
    if (elements.isEmpty())
        return;
    const QUuid primary = elements.last().id;
    QList<QUuid> others;
    for (const Element& e : elements)
        if (e.id != primary && !others.contains(e.id))
            others.append(e.id);
    m_selection.setPrimary(primary);
    m_selection.setCoSelected(std::move(others));
    m_editor.showStyle(elements.at(indexOf(primary)));
    m_editor.notify();
}

void AnnotationElementCommands::walkHistory(bool forward)
{
    // A pending colour change is its own step, so this undo removes exactly
    // it; a run of nudges still waiting for its timer would be recorded after
    // the undo and wipe the redo history.
    m_editor.closeOpenSteps();
    const std::optional<AnnotationSnapshot> state = forward ? m_history.redo() : m_history.undo();
    if (!state)
        return;
    document().apply(*state);
    m_editor.announceDocument();
    m_selection.setPrimary(std::nullopt);
    m_history.publish();
    m_editor.notify();
}

void AnnotationElementCommands::duplicateSelected()
{
    if (!m_selection.primary())
        return;
    const qsizetype index = indexOf(*m_selection.primary());
    if (index < 0)
        return;
    const Element original = document().elements.at(index);
    if (NebrikAnnotation::AnnotationElementsReader::refusal(document().elements, {original}, document().pixelSize()))
        return;
    const AnnotationSnapshot before = document().snapshot();
    Element copy = AnnotationElementClipboard::translated(original, QSizeF(AnnotationElementClipboard::pasteOffset,
                                                                           AnnotationElementClipboard::pasteOffset));
    copy.id = QUuid::createUuid();
    const QUuid id = copy.id;
    insertRespectingZOrder(std::move(copy));
    m_selection.setPrimary(id);
    record(before);
}

bool AnnotationElementCommands::copySelected(qint64 pasteboardChangeCount)
{
    if (!m_selection.primary())
        return false;
    const qsizetype index = indexOf(*m_selection.primary());
    if (index < 0)
        return false;
    AnnotationElementClipboard::copy({document().elements.at(index)}, pasteboardChangeCount);
    return true;
}

bool AnnotationElementCommands::cutSelected(qint64 pasteboardChangeCount)
{
    // Only the primary element reaches the clipboard, so only it goes: the
    // co-selected elements stay in the document.
    const std::optional<QUuid> primary = m_selection.primary();
    if (!copySelected(pasteboardChangeCount))
        return false;
    const AnnotationSnapshot before = document().snapshot();
    document().elements.removeIf([&](const Element& e) { return e.id == *primary; });
    recordRemoval(before);
    return true;
}

bool AnnotationElementCommands::pasteElement()
{
    if (!AnnotationElementClipboard::fitsInto(document().elements, document().pixelSize()))
        return false;
    const QList<Element> pasted = AnnotationElementClipboard::take(
        QSizeF(AnnotationElementClipboard::pasteOffset, AnnotationElementClipboard::pasteOffset));
    if (pasted.isEmpty())
        return false;
    const AnnotationSnapshot before = document().snapshot();
    for (const Element& e : pasted)
        insertRespectingZOrder(e);
    m_selection.setPrimary(pasted.last().id);
    record(before);
    return true;
}

}  // namespace NebrikShared
