// Which parts of the style row show: pure reads of the current tool, the
// primary selection and the style controls' table.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

bool AnnotationStyleCommands::supportsOpacity(Tool tool)
{
    return AnnotationStyleControls::shows(AnnotationStyleRowPart::opacity, tool);
}

bool AnnotationStyleCommands::supportsOpacity(const Kind& kind)
{
    const std::optional<Tool> drawing = tool(kind);
    return drawing ? supportsOpacity(*drawing)
                   : AnnotationStyleControls::shows(AnnotationStyleRowPart::opacity, kind.kindCase());
}

std::optional<NebrikAnnotation::AnnotationTool> AnnotationStyleCommands::rowTool() const
{
    if (m_editor.tool() != Tool::select)
        return m_editor.tool();
    const Element* element = primary();
    return element ? tool(element->kind) : std::nullopt;
}

bool AnnotationStyleCommands::shows(AnnotationStyleRowPart part) const
{
    if (const std::optional<Tool> t = rowTool())
        return AnnotationStyleControls::shows(part, *t);
    // A selected element no tool draws answers for its kind.
    const Element* element = primary();
    return element && AnnotationStyleControls::shows(part, element->kind.kindCase());
}

bool AnnotationStyleCommands::showsStyleControls() const
{
    return shows(AnnotationStyleRowPart::color) || shows(AnnotationStyleRowPart::width) || intensityKind() ||
           shows(AnnotationStyleRowPart::effect);
}

std::optional<AnnotationStyleCommands::EffectIntensityKind> AnnotationStyleCommands::intensityKind() const
{
    // The strength slider edits the effect the style row is for.
    switch (rowTool().value_or(Tool::select)) {
    case Tool::mosaic: return EffectIntensityKind::mosaic;
    case Tool::blur: return EffectIntensityKind::blur;
    case Tool::magnifier: return EffectIntensityKind::magnifier;
    default: return std::nullopt;
    }
}

bool AnnotationStyleCommands::showsLeaderDashToggle() const
{
    const Element* element = primary();
    return element && (element->kind.is(AnnotationKindCase::text) || element->kind.is(AnnotationKindCase::stepBadge)) &&
           element->style.leaderTip.has_value();
}

NebrikAnnotation::AnnotationTool AnnotationStyleCommands::activeCensorTool() const
{
    return shows(AnnotationStyleRowPart::blur) ? Tool::blur : Tool::mosaic;
}

QString AnnotationStyleCommands::fillGlyph() const
{
    const Tool current = m_editor.tool();
    if (current != Tool::select)
        return current == Tool::ellipse ? QStringLiteral("circle.fill") : QStringLiteral("square.fill");
    const Element* element = primary();
    return element && element->kind.is(AnnotationKindCase::ellipse) ? QStringLiteral("circle.fill")
                                                                    : QStringLiteral("square.fill");
}

}  // namespace NebrikShared
