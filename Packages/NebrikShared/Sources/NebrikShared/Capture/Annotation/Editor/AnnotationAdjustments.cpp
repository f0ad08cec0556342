// Wheel and key adjustments: the selection's size and position, one element's
// opacity or leader, the open field's font size, the tool's size default and
// the colour stepped through the colours offered.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationAdjustments.h"

#include "NebrikAnnotation/ToolDraft.h"
#include "NebrikAnnotation/TranslatedBlock.h"

#include <QSizeF>
#include <algorithm>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationStyle;

namespace {

double bounded(double value, double lower, double upper)
{
    return std::min(std::max(value, lower), upper);
}

}  // namespace

AnnotationAdjustments::AnnotationAdjustments(AnnotationDocumentAccess& editor, const AnnotationSelection& selection,
                                             AnnotationEditHistory& history, AnnotationStyleState& style,
                                             AnnotationStyleCommands& commands,
                                             const AnnotationInlineEdits& inlineEdits)
    : m_editor(editor)
    , m_selection(selection)
    , m_history(history)
    , m_style(style)
    , m_commands(commands)
    , m_inlineEdits(inlineEdits)
{}

std::optional<NebrikAnnotation::AnnotationElement> AnnotationAdjustments::element(const QUuid& id) const
{
    const QList<Element>& elements = m_editor.document().elements;
    const auto it = std::find_if(elements.cbegin(), elements.cend(), [&id](const Element& e) { return e.id == id; });
    return it == elements.cend() ? std::nullopt : std::optional(*it);
}

QList<QUuid> AnnotationAdjustments::selectedElements() const
{
    QList<QUuid> ids = m_selection.all();
    ids.removeIf([this](const QUuid& id) { return !element(id); });
    return ids;
}

void AnnotationAdjustments::adjustPrimaryProperty(double step)
{
    const QList<QUuid> ids = selectedElements();
    if (ids.isEmpty())
        return;
    m_history.runChange([&] {
        for (const QUuid& id : ids) {
            const std::optional<Element> target = element(id);
            if (!target)
                continue;
            const AnnotationStyle& style = target->style;
            switch (target->kind.kindCase()) {
            case AnnotationKindCase::text:
            case AnnotationKindCase::stepBadge:
            case AnnotationKindCase::watermark: {
                const double size = bounded(style.fontSize + 2 * step, 8, 200);
                m_style.setTextFontSize(size);
                m_editor.mutate(id, [size](Element& e) { e.style.fontSize = size; });
                break;
            }
            case AnnotationKindCase::translatedText: {
                const double size = bounded(style.fontSize + step, 6, 200);
                m_editor.mutate(id, [size](Element& e) {
                    NebrikAnnotation::TranslatedBlock block = *e.kind.block();
                    block.fontSizeLocked = true;
                    e.kind = AnnotationKind::translatedText(std::move(block));
                    e.style.fontSize = size;
                });
                break;
            }
            case AnnotationKindCase::arrow:
            case AnnotationKindCase::line:
            case AnnotationKindCase::rectangle:
            case AnnotationKindCase::ellipse:
            case AnnotationKindCase::freehand:
            case AnnotationKindCase::highlighter: {
                const double width = bounded(style.lineWidth + step, 1, 50);
                m_style.setLineWidth(width);
                m_editor.mutate(id, [width](Element& e) { e.style.lineWidth = width; });
                break;
            }
            case AnnotationKindCase::mosaic: {
                const double size = bounded(style.mosaicBlockSize + step, 4, 80);
                m_style.setMosaicBlockSize(size);
                m_editor.mutate(id, [size](Element& e) { e.style.mosaicBlockSize = size; });
                break;
            }
            case AnnotationKindCase::blur: {
                const double radius = bounded(style.blurRadius + step, 2, 60);
                m_style.setBlurRadius(radius);
                m_editor.mutate(id, [radius](Element& e) { e.style.blurRadius = radius; });
                break;
            }
            case AnnotationKindCase::magnifier: {
                const double zoom = bounded(style.magnifierZoom.value_or(4) + step, 1, 8);
                m_style.setMagnifierZoom(zoom);
                m_editor.mutate(id, [zoom](Element& e) { e.style.magnifierZoom = zoom; });
                break;
            }
            case AnnotationKindCase::image:
            case AnnotationKindCase::spotlight: break;
            }
        }
    });
    m_editor.notify();
    m_commands.persist();
}

void AnnotationAdjustments::nudgeSelected(double dx, double dy)
{
    const QList<QUuid> ids = selectedElements();
    if (ids.isEmpty())
        return;
    m_history.runChange([&] {
        for (const QUuid& id : ids) {
            m_editor.mutate(id, [&](Element& e) {
                if (e.kind.is(AnnotationKindCase::watermark)) {
                    e.style.watermarkOffset = m_editor.clampWatermarkOffset(e.style.watermarkOffset + QSizeF(dx, dy));
                    return;
                }
                e.geometry = NebrikAnnotation::ToolDraft::translate(e.geometry, QSizeF(dx, dy));
                // A line's bend points go with its ends; a callout's leader
                // keeps its tip and so its bends.
                if (e.style.midPoints && !e.geometry.asPoint())
                    for (QPointF& p : *e.style.midPoints)
                        p += QPointF(dx, dy);
            });
        }
    });
    m_editor.notify();
}

std::optional<double> AnnotationAdjustments::adjustOpacity(const QUuid& id, double delta)
{
    const std::optional<Element> target = element(id);
    if (!target)
        return std::nullopt;
    // A see-through mosaic or blur would show what it hides: they stay opaque.
    if (target->kind.is(AnnotationKindCase::mosaic) || target->kind.is(AnnotationKindCase::blur))
        return 1.0;
    const double opacity = bounded(target->style.opacity + 0.03 * delta, 0, 1);
    m_history.runChange([&] { m_editor.mutate(id, [opacity](Element& e) { e.style.opacity = opacity; }); });
    if (target->kind.is(AnnotationKindCase::watermark)) {
        m_style.setWatermarkOpacity(opacity);
    } else if (AnnotationStyleCommands::supportsOpacity(target->kind)) {
        m_style.setElementOpacity(opacity);
        if (const std::optional<Tool> t = AnnotationStyleCommands::tool(target->kind))
            m_style.memory.toolOpacity.insert(*t, opacity);
    }
    m_commands.persist();
    m_editor.notify();
    return opacity;
}

void AnnotationAdjustments::adjustLeaderWidth(const QUuid& id, double delta)
{
    const std::optional<Element> target = element(id);
    if (!target || !target->style.leaderTip ||
        !(target->kind.is(AnnotationKindCase::text) || target->kind.is(AnnotationKindCase::stepBadge)))
        return;
    const double width = bounded(target->style.resolvedLeaderWidth() + delta, 1.5, 60);
    m_history.runChange([&] { m_editor.mutate(id, [width](Element& e) { e.style.leaderWidth = width; }); });
    m_editor.notify();
}

double AnnotationAdjustments::adjustEditingFontSize(double delta)
{
    const std::optional<QUuid> target = m_inlineEdits.editedID();
    std::optional<Element> edited;
    if (target)
        edited = element(*target);
    const double current = edited ? edited->style.fontSize : m_style.textFontSize();
    const double size = bounded(current + 2 * delta, 10, 200);
    m_style.setTextFontSize(size);
    m_commands.rememberFontSize(size);
    if (target) {
        if (edited)
            m_editor.mutate(*target, [size](Element& e) { e.style.fontSize = size; });
        m_editor.notify();
    }
    return size;
}

void AnnotationAdjustments::adjustToolProperty(double delta)
{
    switch (m_editor.tool()) {
    case Tool::text:
    case Tool::stepBadge:
    case Tool::watermark: {
        const double size = bounded(m_style.textFontSize() + 2 * delta, 10, 200);
        m_style.setTextFontSize(size);
        m_commands.rememberFontSize(size);
        break;
    }
    case Tool::mosaic: m_style.setMosaicBlockSize(bounded(m_style.mosaicBlockSize() + delta, 4, 80)); break;
    case Tool::blur: m_style.setBlurRadius(bounded(m_style.blurRadius() + delta, 2, 60)); break;
    case Tool::magnifier: m_style.setMagnifierZoom(bounded(m_style.magnifierZoom() + delta, 1, 8)); break;
    case Tool::select:
    case Tool::spotlight:
    case Tool::crop: break;
    default: {
        // Every tool that draws a stroke of a width.
        const double width = bounded(m_style.lineWidth() + delta, 1, 50);
        m_style.setLineWidth(width);
        m_style.memory.toolWidths.insert(m_editor.tool(), width);
        break;
    }
    }
    m_commands.persist();
}

void AnnotationAdjustments::cycleColor(bool backward)
{
    const QList<NebrikAnnotation::RGBAColor> colors = m_commands.availableColors();
    if (colors.isEmpty())
        return;
    const qsizetype count = colors.size();
    const auto match = std::find_if(colors.cbegin(), colors.cend(), [this](const NebrikAnnotation::RGBAColor& c) {
        return RecentAnnotationColors::isApproximately(c, m_style.strokeColor());
    });
    qsizetype next = 0;
    if (match != colors.cend()) {
        const qsizetype index = match - colors.cbegin();
        next = backward ? (index + count - 1) % count : (index + 1) % count;
    }
    m_commands.setStrokeColor(colors.at(next));
}

}  // namespace NebrikShared
