#pragma once
// What the in-place field's text looks like: the style its element has now
// (the edited text's or badge's own, the watermark's, else the style the field
// opened with), its turn, and the colour it opened with. Read afresh from the
// editor on each use, so that a style changed while typing shows at once.
// Main thread only; the editor must outlive it.
#include "NebrikShared/Capture/Annotation/AnnotationTextFieldEditor.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasInlineState.h"

#include "NebrikAnnotation/AnnotationStyle.h"
#include "NebrikAnnotation/RGBAColor.h"

#include <optional>

namespace NebrikShared {

class InlineTextLook {
public:
    using Kind = AnnotationCanvasInlineState::Kind;

    explicit InlineTextLook(const AnnotationTextFieldEditor& editor) : m_editor(editor) {}

    // A field of `kind` opened with the colour and, when its element has one,
    // the style.
    void reset(Kind kind, const NebrikAnnotation::RGBAColor& color,
               const std::optional<NebrikAnnotation::AnnotationStyle>& style);

    // The element's style now; nothing for a new text without one.
    std::optional<NebrikAnnotation::AnnotationStyle> live() const;
    // The turn in degrees: the watermark's angle, else the element's; 0 for
    // none or a value that is not finite.
    double rotationDegrees() const;
    const NebrikAnnotation::RGBAColor& color() const { return m_color; }

private:
    const AnnotationTextFieldEditor& m_editor;
    Kind m_kind = Kind::text;
    NebrikAnnotation::RGBAColor m_color;
    std::optional<NebrikAnnotation::AnnotationStyle> m_style;
};

}  // namespace NebrikShared
