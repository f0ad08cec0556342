// Sizes: a preset or the wheel over a selection (one undo step per run of
// notches); over the bare canvas they set the tool's next size.
#include "LiveCanvasLogic.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

void LiveCanvasLogic::applySize(LiveSizePreset preset)
{
    const QList<QUuid> selection = m_selection.existing(m_document.elements);
    if (selection.isEmpty()) {
        if (LiveAnnotationTools::createsElement(tool))
            m_sizes.applyPreset(tool, preset);
        return;
    }
    m_history.record(m_document.snapshot());
    for (const QUuid& id : selection) {
        AnnotationElement* element = mutableElement(id);
        const std::optional<LiveAnnotationTool> owner = LiveAnnotationTools::liveTool(element->kind);
        if (!owner)
            continue;
        if (LiveToolSizes::measuredByFont(*owner))
            element->style.fontSize = LiveSizePresets::value(preset, fontSize);
        else
            element->style.lineWidth = LiveSizePresets::value(preset, LiveAnnotationTools::defaultLineWidth(*owner));
        m_history.markChanged();
    }
    redraw();
    documentChanged();
}

bool LiveCanvasLogic::scrollWheel(const WheelStep& event, QPointF point)
{
    if (!drawingEnabled)
        return false;
    // Some setups turn Shift+wheel sideways.
    const double delta = event.deltaY != 0 ? event.deltaY : event.deltaX;
    double step = event.precise ? delta * 0.1 : delta;
    if (event.shift)
        step *= 10;
    const QList<QUuid> selection = m_selection.existing(m_document.elements);
    if (selection.isEmpty()) {
        if (!LiveAnnotationTools::createsElement(tool) || delta == 0)
            return true;
        m_sizes.step(tool, step, point);
        return true;
    }
    if (delta == 0)
        return true;
    m_history.continueRun(m_document.snapshot());
    for (const QUuid& id : selection) {
        AnnotationStyle& style = mutableElement(id)->style;
        const bool text = element(id)->kind.is(AnnotationKindCase::text);
        if (event.command)
            style.opacity = std::min(std::max(style.opacity + step * 0.02, 0.05), 1.0);
        else if (text)
            style.fontSize = std::min(std::max(style.fontSize + step, 8.0), 120.0);
        else
            style.lineWidth = std::min(std::max(style.lineWidth + step, 1.0), 50.0);
        m_history.markChanged();
    }
    redraw();
    return true;
}

}  // namespace NebrikShared
