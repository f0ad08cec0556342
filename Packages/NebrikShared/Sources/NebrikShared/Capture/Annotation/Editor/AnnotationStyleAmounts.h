#pragma once
// The amounts behind the outline, shadow and dash switches (the outline's
// width, the shadow's radius and offset, the dash length), each read, shown
// and stepped through its row of the style controls' table.
//
// An amount answers from the primary selected element when it holds one, then
// from what the style tool remembers, then from its default. A step writes the
// style tool's memory, turns the amount's switch on and, with a selection,
// writes the selected elements as one run of small adjustments.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleControls.h"

#include <QSizeF>
#include <optional>

namespace NebrikShared {

class AnnotationStyleCommands;

class AnnotationStyleAmounts {
public:
    using Tool = NebrikAnnotation::AnnotationTool;
    using Element = NebrikAnnotation::AnnotationElement;
    using ElementChange = AnnotationDocumentAccess::ElementChange;

    // `commands` says which element is primary and which tool the style row
    // answers for.
    AnnotationStyleAmounts(const AnnotationStyleCommands& commands, AnnotationDocumentAccess& editor,
                           AnnotationStyleState& style, const AnnotationSelection& selection,
                           AnnotationEditHistory& history);

    // What the selection or the style tool holds, nothing when neither does.
    std::optional<double> selected(const AnnotationAmountControl& amount) const;
    // What the row shows: the held amount, else its default.
    double effective(const AnnotationAmountControl& amount) const;
    // `steps` wheel or key steps, within the amount's bounds.
    void adjust(const AnnotationAmountControl& amount, double steps);
    // A drag of the shadow's pad: its length sets the radius, its direction the offset.
    void adjustShadowVector(QSizeF vector);

private:
    // An amount can be set: something is selected, or the style tool draws.
    bool takesAmounts(Tool styleTool) const;
    void apply(const AnnotationToggleControl& control, const ElementChange& change);
    std::optional<double> held(const AnnotationAmountControl& amount, bool memory) const;
    double defaultAmount(const AnnotationAmountControl& amount) const;
    void persist();

    const AnnotationStyleCommands& m_commands;
    AnnotationDocumentAccess& m_editor;
    AnnotationStyleState& m_style;
    const AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
};

}  // namespace NebrikShared
