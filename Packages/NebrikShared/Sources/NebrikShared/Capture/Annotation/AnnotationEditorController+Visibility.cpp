// Which style controls the toolbar shows: pure reads of the current tool, the
// primary selection and the document.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

bool AnnotationEditorController::supportsOpacity(AnnotationTool tool)
{
    return AnnotationStyleControls::shows(AnnotationStyleRowPart::opacity, tool);
}

bool AnnotationEditorController::supportsOpacity(const AnnotationKind& kind)
{
    const std::optional<AnnotationTool> drawing = tool(kind);
    return drawing ? supportsOpacity(*drawing)
                   : AnnotationStyleControls::shows(AnnotationStyleRowPart::opacity, kind.kindCase());
}

std::optional<NebrikAnnotation::AnnotationElement> AnnotationEditorController::primaryElement() const
{
    if (!m_selection.primary())
        return std::nullopt;
    return element(*m_selection.primary());
}

std::optional<NebrikAnnotation::AnnotationTool> AnnotationEditorController::rowTool() const
{
    if (m_tool != AnnotationTool::select)
        return m_tool;
    const std::optional<AnnotationElement> primary = primaryElement();
    return primary ? tool(primary->kind) : std::nullopt;
}

bool AnnotationEditorController::shows(AnnotationStyleRowPart part) const
{
    if (const std::optional<AnnotationTool> t = rowTool())
        return AnnotationStyleControls::shows(part, *t);
    // A selected element no tool draws answers for its kind.
    const std::optional<AnnotationElement> primary = primaryElement();
    return primary && AnnotationStyleControls::shows(part, primary->kind.kindCase());
}

std::optional<AnnotationEditorController::EffectIntensityKind> AnnotationEditorController::intensityKind() const
{
    // The strength slider edits the effect the style row is for.
    switch (rowTool().value_or(AnnotationTool::select)) {
    case AnnotationTool::mosaic: return EffectIntensityKind::mosaic;
    case AnnotationTool::blur: return EffectIntensityKind::blur;
    case AnnotationTool::magnifier: return EffectIntensityKind::magnifier;
    default: return std::nullopt;
    }
}

bool AnnotationEditorController::showsLeaderDashToggle() const
{
    const std::optional<AnnotationElement> primary = primaryElement();
    return primary && (primary->kind.is(AnnotationKindCase::text) || primary->kind.is(AnnotationKindCase::stepBadge)) &&
           primary->style.leaderTip.has_value();
}

NebrikAnnotation::AnnotationTool AnnotationEditorController::activeCensorTool() const
{
    return shows(AnnotationStyleRowPart::blur) ? AnnotationTool::blur : AnnotationTool::mosaic;
}

QString AnnotationEditorController::fillGlyph() const
{
    bool ellipse = false;
    if (m_tool != AnnotationTool::select) {
        ellipse = m_tool == AnnotationTool::ellipse;
    } else if (const std::optional<AnnotationElement> primary = primaryElement()) {
        ellipse = primary->kind.is(AnnotationKindCase::ellipse);
    }
    return ellipse ? QStringLiteral("circle.fill") : QStringLiteral("square.fill");
}

}  // namespace NebrikShared
