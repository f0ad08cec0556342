// Text typed in place: what the commit of the field makes of the
// document (a new text, a changed or deleted one, a relabelled badge) as one
// undo step, only when something changed.
#include "LiveCanvasLogic.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

void LiveCanvasLogic::cancelTextEditing()
{
    if (m_textField.isOpen())
        m_textField.close();
}

void LiveCanvasLogic::commitTextEditing()
{
    if (!m_textField.isOpen())
        return;
    const TextEditing editing = *m_textField.editing();
    // Blank lines and spaces at either end are not kept; inner line breaks are.
    const QString text = (typedText ? typedText() : editing.text).trimmed();
    if (editing.badgeRadius && editing.elementID) {
        AnnotationElement* badge = m_access->element(*editing.elementID);
        if (!text.isEmpty() && badge && badge->kind.is(AnnotationKindCase::stepBadge) &&
            (badge->kind.string() ? *badge->kind.string() : QString()) != text) {
            m_history.record(m_document.snapshot());
            badge->kind = AnnotationKind::stepBadge(text);
        }
        m_textField.close();
        if (element(*editing.elementID))
            m_selection.setPrimary(*editing.elementID);
        m_access->documentChanged();
        return;
    }
    if (editing.elementID) {
        AnnotationElement* edited = m_access->element(*editing.elementID);
        const QString* old = edited && edited->kind.is(AnnotationKindCase::text) ? edited->kind.string() : nullptr;
        if (old && *old != text) {
            m_history.record(m_document.snapshot());
            if (text.isEmpty()) {
                const QUuid id = *editing.elementID;
                m_document.elements.removeIf([&](const AnnotationElement& element) { return element.id == id; });
            } else {
                edited->kind = AnnotationKind::text(text);
            }
        }
    } else if (!text.isEmpty()) {
        m_history.record(m_document.snapshot());
        AnnotationElement created;
        created.id = QUuid::createUuid();
        created.kind = AnnotationKind::text(text);
        created.geometry = Geometry::point(editing.anchor);
        created.style = currentStyle(LiveAnnotationTool::text);
        m_document.elements.append(created);
        m_selection.selectOnly(created.id);
        m_lifetime.stamp(created.id);
    }
    m_textField.close();
    m_access->documentChanged();
}

}  // namespace NebrikShared
