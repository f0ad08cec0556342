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

bool AnnotationEditorController::showsOpacityControl() const
{
    return shows(AnnotationStyleRowPart::opacity);
}
bool AnnotationEditorController::isCensorActive() const
{
    return shows(AnnotationStyleRowPart::censor);
}
bool AnnotationEditorController::isBlurActive() const
{
    return shows(AnnotationStyleRowPart::blur);
}
bool AnnotationEditorController::showsTextControls() const
{
    return shows(AnnotationStyleRowPart::text);
}
bool AnnotationEditorController::showsEffectStyleControls() const
{
    return shows(AnnotationStyleRowPart::effect);
}
bool AnnotationEditorController::showsFillControl() const
{
    return shows(AnnotationStyleRowPart::fill);
}
bool AnnotationEditorController::showsOutlineControl() const
{
    return shows(AnnotationStyleRowPart::outline);
}
bool AnnotationEditorController::showsWatermarkControls() const
{
    return shows(AnnotationStyleRowPart::watermark);
}
bool AnnotationEditorController::showsSpotlightVeilControl() const
{
    return shows(AnnotationStyleRowPart::veil);
}
bool AnnotationEditorController::showsColorControl() const
{
    return shows(AnnotationStyleRowPart::color);
}
bool AnnotationEditorController::showsWidthControl() const
{
    return shows(AnnotationStyleRowPart::width);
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
    return isBlurActive() ? AnnotationTool::blur : AnnotationTool::mosaic;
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
