// Drafting a new element: it joins the document at the press and is shaped by
// every drag; at the release it is kept, its lifetime begun, or dropped with
// no undo step.
#include "LiveCanvasLogic.h"
#include "NebrikAnnotation/ToolDraft.h"

namespace NebrikShared {

using namespace NebrikAnnotation;
using LiveCanvasGesture::Draft;

void LiveCanvasLogic::startDraft(QPointF p, LiveCanvasModifiers modifiers)
{
    const std::optional<AnnotationTool> engine = LiveAnnotationTools::engineTool(tool);
    if (!engine)
        return;
    const std::optional<AnnotationElement> element =
        ToolDraft::element(*engine, p, p, currentStyle(tool), nextStepLabel(), modifiers.shift, modifiers.option,
                           QUuid::createUuid());
    if (!element)
        return;
    m_document.elements.append(*element);
    m_history.markChanged();
    m_drag = Draft{element->id, p, p};
    m_drafting.begin(p);
}

AnnotationElement* LiveCanvasLogic::draftedElement()
{
    const auto* draft = std::get_if<Draft>(&m_drag);
    return draft ? mutableElement(draft->id) : nullptr;
}

void LiveCanvasLogic::updateDraftModifiers(bool constrained, bool fromCenter)
{
    const auto* draft = std::get_if<Draft>(&m_drag);
    if (!draft)
        return;
    updateDraft(draft->last, constrained, fromCenter);
    redraw();
}

void LiveCanvasLogic::updateDraft(QPointF c, bool constrained, bool fromCenter)
{
    AnnotationElement* drafted = draftedElement();
    if (drafted && m_drafting.reshape(*drafted, LiveAnnotationTools::engineTool(tool), std::get<Draft>(m_drag).start, c,
                                      constrained, fromCenter))
        m_history.markChanged();
}

void LiveCanvasLogic::stepDraftCurveAnimation()
{
    if (!m_drafting.stepBend(draftedElement()))
        return;
    m_history.markChanged();
    redraw();
}

void LiveCanvasLogic::finishDraft()
{
    AnnotationElement* drafted = draftedElement();
    const LiveDrafting::Outcome outcome = m_drafting.finish(drafted);
    if (outcome.changed)
        m_history.markChanged();
    if (!drafted)
        return;
    if (outcome.keep) {
        m_lifetime.stamp(drafted->id);
    } else if (const std::optional<AnnotationSnapshot> before = m_history.abandonGesture()) {
        m_document.apply(*before);
    }
}

}  // namespace NebrikShared
