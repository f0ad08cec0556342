// Wheel and key adjustments: an element's opacity, a callout leader's width,
// the inline field's font size, the current tool's size default and the
// stroke colour stepped through the colours offered.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include <algorithm>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

namespace {

double bounded(double value, double lower, double upper)
{
    return std::min(std::max(value, lower), upper);
}

}  // namespace

std::optional<double> AnnotationEditorController::adjustOpacity(const QUuid& id, double delta)
{
    const std::optional<AnnotationElement> target = element(id);
    if (!target)
        return std::nullopt;
    // A see-through mosaic or blur would show what it hides: they stay opaque.
    if (target->kind.is(AnnotationKindCase::mosaic) || target->kind.is(AnnotationKindCase::blur))
        return 1.0;
    const double opacity = bounded(target->style.opacity + 0.03 * delta, 0, 1);
    transientChange([&] { mutate(id, [opacity](AnnotationElement& e) { e.style.opacity = opacity; }); });
    if (target->kind.is(AnnotationKindCase::watermark)) {
        m_style.setWatermarkOpacity(opacity);
    } else if (AnnotationStyleCommands::supportsOpacity(target->kind)) {
        m_style.setElementOpacity(opacity);
        if (const std::optional<AnnotationTool> t = tool(target->kind))
            m_style.toolOpacity.insert(*t, opacity);
    }
    persistDefaults();
    notify();
    return opacity;
}

void AnnotationEditorController::adjustLeaderWidth(const QUuid& id, double delta)
{
    const std::optional<AnnotationElement> target = element(id);
    if (!target || !target->style.leaderTip ||
        !(target->kind.is(AnnotationKindCase::text) || target->kind.is(AnnotationKindCase::stepBadge)))
        return;
    const double width = bounded(target->style.resolvedLeaderWidth() + delta, 1.5, 60);
    transientChange([&] { mutate(id, [width](AnnotationElement& e) { e.style.leaderWidth = width; }); });
    notify();
}

double AnnotationEditorController::adjustEditingFontSize(double delta)
{
    const std::optional<QUuid> target = m_inlineEdits.editedID();
    std::optional<AnnotationElement> edited;
    if (target)
        edited = element(*target);
    const double current = edited ? edited->style.fontSize : m_style.textFontSize();
    const double size = bounded(current + 2 * delta, 10, 200);
    m_style.setTextFontSize(size);
    m_styleCommands.rememberFontSize(size);
    if (target) {
        if (edited)
            mutate(*target, [size](AnnotationElement& e) { e.style.fontSize = size; });
        notify();
    }
    return size;
}

void AnnotationEditorController::adjustToolProperty(double delta)
{
    switch (m_tool) {
    case AnnotationTool::text:
    case AnnotationTool::stepBadge:
    case AnnotationTool::watermark: {
        const double size = bounded(m_style.textFontSize() + 2 * delta, 10, 200);
        m_style.setTextFontSize(size);
        m_styleCommands.rememberFontSize(size);
        break;
    }
    case AnnotationTool::mosaic: m_style.setMosaicBlockSize(bounded(m_style.mosaicBlockSize() + delta, 4, 80)); break;
    case AnnotationTool::blur: m_style.setBlurRadius(bounded(m_style.blurRadius() + delta, 2, 60)); break;
    case AnnotationTool::magnifier: m_style.setMagnifierZoom(bounded(m_style.magnifierZoom() + delta, 1, 8)); break;
    case AnnotationTool::select:
    case AnnotationTool::spotlight:
    case AnnotationTool::crop: break;
    default: {
        // Every tool that draws a stroke of a width.
        const double width = bounded(m_style.lineWidth() + delta, 1, 50);
        m_style.setLineWidth(width);
        m_style.toolWidths.insert(m_tool, width);
        break;
    }
    }
    persistDefaults();
}

void AnnotationEditorController::cycleColor(bool backward)
{
    const QList<RGBAColor> colors = m_styleCommands.availableColors();
    if (colors.isEmpty())
        return;
    const qsizetype count = colors.size();
    const auto match = std::find_if(colors.cbegin(), colors.cend(), [this](const RGBAColor& c) {
        return RecentAnnotationColors::isApproximately(c, m_style.strokeColor());
    });
    qsizetype next = 0;
    if (match != colors.cend()) {
        const qsizetype index = match - colors.cbegin();
        next = backward ? (index + count - 1) % count : (index + 1) % count;
    }
    m_styleCommands.setStrokeColor(colors.at(next));
}

}  // namespace NebrikShared
