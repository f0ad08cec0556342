#pragma once
// The on/off controls of the editor's style row, each declared once: the value
// it publishes, what each tool remembers of it (and so the key it is saved
// under), the selected elements its switch reaches and what it writes into
// their style, and what its reset gives back and forgets.
//
// The amounts behind three of the switches are rows of their own.
//
// A switch publishes the value, remembers it for the style tool, writes it into
// every selected element it reaches (one undo step) and saves the defaults. A
// reset does the same with the tool's default value, where the tool either
// remembers that value or forgets the switch and its amounts.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikShared/Capture/Annotation/AnnotationStyleStore.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditorField.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleState.h"

#include <QList>
#include <cstdint>

namespace NebrikShared {

struct AnnotationToggleControl {
    using Tool = NebrikAnnotation::AnnotationTool;
    using Kind = NebrikAnnotation::AnnotationKind;
    using Element = NebrikAnnotation::AnnotationElement;

    AnnotationEditorField field;
    void (AnnotationStyleState::*publish)(bool);
    QHash<Tool, bool> AnnotationToolMemory::*memory;
    // Where the saved record keeps what the tools remember.
    std::optional<QMap<QString, bool>> AnnotationStyleStore::*stored;
    // The switch: the selected elements it reaches and what it writes.
    bool (*reaches)(const Kind& kind);
    void (*write)(Element& element, bool on);
    // The reset: the value the style tool goes back to; whether the tool then
    // remembers it (else it forgets the switch); the amounts it forgets with
    // it; the selected elements it reaches and what it writes there.
    bool (*defaultFor)(Tool tool);
    bool remembersDefault;
    void (*forget)(AnnotationStyleState& state, Tool tool);
    bool (*resetReaches)(const Kind& kind);
    void (*reset)(Element& element, bool on);
};

// What an amount's defaults read besides the element: the style state and
// the document (a watermark's outline follows its font size).
struct AnnotationAmountContext {
    const AnnotationStyleState& style;
    const NebrikAnnotation::AnnotationDocument& document;
};

// An amount behind a switch (the outline's width, the shadow's radius, the
// dash length). The primary selected element answers with its own amount when
// it holds one; else the style tool's memory answers, unless the element takes
// its default instead (`memoryUnderSelection` false, or `elementDefault`).
// Setting an amount turns its switch on.
struct AnnotationAmountControl {
    using Tool = NebrikAnnotation::AnnotationTool;
    using Kind = NebrikAnnotation::AnnotationKind;
    using Element = NebrikAnnotation::AnnotationElement;

    const AnnotationToggleControl* toggle;
    QHash<Tool, double> AnnotationToolMemory::*memory;
    std::optional<double> NebrikAnnotation::AnnotationStyle::*member;
    // The element kinds that hold the amount; null: every kind.
    bool (*holds)(const Kind& kind);
    bool memoryUnderSelection;
    // The default of a selected element (null: the style tool's default).
    double (*elementDefault)(const Element& element);
    double (*toolDefault)(Tool tool, const AnnotationAmountContext& context);
    // One step of the wheel or the keys, and the bounds; the largest amount
    // depends on the style tool or the primary element.
    double step;
    double minimum;
    double (*maximum)(Tool styleTool, const std::optional<Element>& primary);
    // The style tool remembers the amount (beside its memory entry).
    void (*remember)(AnnotationStyleState& state, Tool tool, double value);
    // What the amount writes into a selected element.
    void (*write)(Element& element, double value);
};

// The parts of the style row beside the switches, each shown for the tools
// that draw with it. A selected element answers as the tool that draws it;
// `kinds` are the element kinds no tool draws that show the part as well.
enum class AnnotationStyleRowPart : std::uint8_t {
    color,
    width,
    opacity,
    text,
    fill,
    outline,
    effect,
    censor,
    blur,
    veil,
    watermark
};

struct AnnotationStyleRowEntry {
    AnnotationStyleRowPart part;
    QList<NebrikAnnotation::AnnotationTool> tools;
    QList<NebrikAnnotation::AnnotationKindCase> kinds;
};

namespace AnnotationStyleControls {

extern const AnnotationToggleControl dashed;
extern const AnnotationToggleControl shadow;
// A line's or an arrow's outline.
extern const AnnotationToggleControl outline;
// The outline of a text or a badge (the switch reaches watermarks too).
extern const AnnotationToggleControl textOutline;
// The watermark's outline: a reset of its own, switched as textOutline.
extern const AnnotationToggleControl watermarkOutline;
// The frame of a mosaic, blur, magnifier or spotlight.
extern const AnnotationToggleControl effectOutline;
// The shadow reset as the effects' row offers it; switched as shadow.
extern const AnnotationToggleControl effectShadow;
// A rectangle's or an ellipse's fill (switched with its opacity by the editor).
extern const AnnotationToggleControl fill;

// The amounts behind the outline, shadow and dash switches.
extern const AnnotationAmountControl outlineWidth;
extern const AnnotationAmountControl shadowRadius;
extern const AnnotationAmountControl dashLength;

// Every control, for the saved record and for tests.
const QList<const AnnotationToggleControl*>& all();

// The style row, one entry a part.
const QList<AnnotationStyleRowEntry>& rowParts();
// The part shows for the tool.
bool shows(AnnotationStyleRowPart part, NebrikAnnotation::AnnotationTool tool);
// The part shows for a selected element of a kind no tool draws.
bool shows(AnnotationStyleRowPart part, NebrikAnnotation::AnnotationKindCase undrawn);

}  // namespace AnnotationStyleControls

}  // namespace NebrikShared
