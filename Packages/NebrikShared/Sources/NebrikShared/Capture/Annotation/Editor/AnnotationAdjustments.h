#pragma once
// The annotation editor's wheel and key adjustments: the selected elements'
// size (font size, width or effect strength by kind) and position, one
// element's opacity or callout leader, the open field's font size, the
// current tool's size default and the stroke colour stepped through the
// colours offered. Each run of changes to the document is one undo step,
// closed when its timer ends (the history's runs); the tool's defaults are
// saved after each.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationInlineEdits.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include <optional>

namespace NebrikShared {

class AnnotationAdjustments {
public:
    using Element = NebrikAnnotation::AnnotationElement;
    using Tool = NebrikAnnotation::AnnotationTool;

    AnnotationAdjustments(AnnotationDocumentAccess& editor, const AnnotationSelection& selection,
                          AnnotationEditHistory& history, AnnotationStyleState& style,
                          AnnotationStyleCommands& commands, const AnnotationInlineEdits& inlineEdits);

    // The selected elements' size by kind: font sizes by 2 a step, widths and
    // effect strengths by 1.
    void adjustPrimaryProperty(double step);
    void nudgeSelected(double dx, double dy);
    // The element's opacity by 0.03 a step; nothing for an id without an
    // element. Mosaic and blur stay opaque: they change nothing and answer 1.
    std::optional<double> adjustOpacity(const QUuid& id, double delta);
    void adjustLeaderWidth(const QUuid& id, double delta);
    // The inline field's font size by 2 a step; answers the new size.
    double adjustEditingFontSize(double delta);
    // The current tool's size default; never an element, never an undo step.
    void adjustToolProperty(double delta);
    // The next (previous) colour of the colours offered.
    void cycleColor(bool backward);

private:
    std::optional<Element> element(const QUuid& id) const;
    // The selected ids that name an element.
    QList<QUuid> selectedElements() const;

    AnnotationDocumentAccess& m_editor;
    const AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
    AnnotationStyleState& m_style;
    AnnotationStyleCommands& m_commands;
    const AnnotationInlineEdits& m_inlineEdits;
};

}  // namespace NebrikShared
