// Which style controls the toolbar shows: pure reads of the current tool, the
// primary selection and the document.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

bool AnnotationEditorController::supportsOpacity(AnnotationTool tool)
{
    switch (tool) {
    case AnnotationTool::arrow:
    case AnnotationTool::line:
    case AnnotationTool::rectangle:
    case AnnotationTool::ellipse:
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter:
    case AnnotationTool::text:
    case AnnotationTool::stepBadge: return true;
    default: return false;
    }
}

bool AnnotationEditorController::supportsOpacity(const AnnotationKind& kind)
{
    switch (kind.kindCase()) {
    case AnnotationKindCase::arrow:
    case AnnotationKindCase::line:
    case AnnotationKindCase::rectangle:
    case AnnotationKindCase::ellipse:
    case AnnotationKindCase::freehand:
    case AnnotationKindCase::highlighter:
    case AnnotationKindCase::text:
    case AnnotationKindCase::stepBadge: return true;
    default: return false;
    }
}

std::optional<NebrikAnnotation::AnnotationElement> AnnotationEditorController::primaryElement() const
{
    if (!m_selection.primary())
        return std::nullopt;
    return element(*m_selection.primary());
}

AnnotationEditorController::StyleRow AnnotationEditorController::styleRow(AnnotationTool tool)
{
    StyleRow row;
    switch (tool) {
    case AnnotationTool::arrow:
    case AnnotationTool::line: row.color = row.width = row.opacity = row.outline = true; break;
    case AnnotationTool::rectangle:
    case AnnotationTool::ellipse: row.color = row.width = row.opacity = row.fill = true; break;
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter: row.color = row.width = row.opacity = true; break;
    case AnnotationTool::text:
    case AnnotationTool::stepBadge: row.color = row.opacity = row.text = true; break;
    case AnnotationTool::watermark: row.watermark = true; break;
    case AnnotationTool::mosaic:
        row.color = row.effect = row.censor = true;
        row.intensity = EffectIntensityKind::mosaic;
        break;
    case AnnotationTool::blur:
        row.color = row.effect = row.censor = row.blur = true;
        row.intensity = EffectIntensityKind::blur;
        break;
    case AnnotationTool::magnifier:
        row.color = row.effect = true;
        row.intensity = EffectIntensityKind::magnifier;
        break;
    case AnnotationTool::spotlight: row.color = row.effect = row.veil = true; break;
    case AnnotationTool::select:
    case AnnotationTool::crop: break;
    }
    return row;
}

AnnotationEditorController::StyleRow AnnotationEditorController::styleRow() const
{
    if (m_tool != AnnotationTool::select)
        return styleRow(m_tool);
    const std::optional<AnnotationElement> primary = primaryElement();
    if (!primary)
        return {};
    if (primary->kind.is(AnnotationKindCase::translatedText)) {
        StyleRow row;
        row.color = true;
        return row;
    }
    // Every other kind answers as the tool that draws it; a picture as none.
    if (const std::optional<AnnotationTool> t = tool(primary->kind))
        return styleRow(*t);
    return {};
}

bool AnnotationEditorController::showsOpacityControl() const
{
    return styleRow().opacity;
}
bool AnnotationEditorController::isCensorActive() const
{
    return styleRow().censor;
}
bool AnnotationEditorController::isBlurActive() const
{
    return styleRow().blur;
}
bool AnnotationEditorController::showsTextControls() const
{
    return styleRow().text;
}
bool AnnotationEditorController::showsEffectStyleControls() const
{
    return styleRow().effect;
}
bool AnnotationEditorController::showsFillControl() const
{
    return styleRow().fill;
}
bool AnnotationEditorController::showsOutlineControl() const
{
    return styleRow().outline;
}
bool AnnotationEditorController::showsWatermarkControls() const
{
    return styleRow().watermark;
}
bool AnnotationEditorController::showsSpotlightVeilControl() const
{
    return styleRow().veil;
}
bool AnnotationEditorController::showsColorControl() const
{
    return styleRow().color;
}
bool AnnotationEditorController::showsWidthControl() const
{
    return styleRow().width;
}
std::optional<AnnotationEditorController::EffectIntensityKind> AnnotationEditorController::intensityKind() const
{
    return styleRow().intensity;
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
