#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleAmounts.h"

#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

// What a tool remembers of an amount, if anything.
std::optional<double> remembered(const QHash<NebrikAnnotation::AnnotationTool, double>& memory,
                                 NebrikAnnotation::AnnotationTool tool)
{
    if (const auto it = memory.constFind(tool); it != memory.cend())
        return *it;
    return std::nullopt;
}

}  // namespace

AnnotationStyleAmounts::AnnotationStyleAmounts(const AnnotationStyleCommands& commands,
                                               AnnotationDocumentAccess& editor, AnnotationStyleState& style,
                                               const AnnotationSelection& selection, AnnotationEditHistory& history)
    : m_commands(commands), m_editor(editor), m_style(style), m_selection(selection), m_history(history)
{}

void AnnotationStyleAmounts::persist()
{
    m_style.persist(m_editor.tool());
}

bool AnnotationStyleAmounts::takesAmounts(Tool styleTool) const
{
    return m_selection.primary() || (styleTool != Tool::select && styleTool != Tool::crop);
}

void AnnotationStyleAmounts::apply(const AnnotationToggleControl& control, const ElementChange& change)
{
    (m_style.*control.publish)(true);
    (m_style.memory.*control.memory).insert(m_commands.styleStateTool(), true);
    if (!m_selection.primary()) {
        persist();
        m_editor.notify();
        return;
    }
    m_history.runChange([&] { m_editor.mutateSelection(change); });
    persist();
}

// The primary element's own amount when it holds one; else, with `memory`,
// what the style tool remembers.
std::optional<double> AnnotationStyleAmounts::held(const AnnotationAmountControl& amount, bool memory) const
{
    const Element* element = m_commands.primary();
    if (element && (!amount.holds || amount.holds(element->kind))) {
        if (const std::optional<double> own = element->style.*amount.member)
            return own;
        if (!memory)
            return std::nullopt;
    }
    return remembered(m_style.memory.*amount.memory, m_commands.styleStateTool());
}

std::optional<double> AnnotationStyleAmounts::selected(const AnnotationAmountControl& amount) const
{
    return held(amount, amount.memoryUnderSelection);
}

double AnnotationStyleAmounts::effective(const AnnotationAmountControl& amount) const
{
    if (const std::optional<double> value = selected(amount))
        return *value;
    return defaultAmount(amount);
}

double AnnotationStyleAmounts::defaultAmount(const AnnotationAmountControl& amount) const
{
    if (const Element* element = m_commands.primary(); element && amount.elementDefault)
        return amount.elementDefault(*element);
    return amount.toolDefault(m_commands.styleStateTool(), {m_style, m_editor.document()});
}

void AnnotationStyleAmounts::adjust(const AnnotationAmountControl& amount, double steps)
{
    const Tool st = m_commands.styleStateTool();
    if (!takesAmounts(st))
        return;
    const std::optional<Element> element = m_commands.primaryElement();
    // A selection that cannot hold the amount takes none.
    if (amount.holds && m_selection.primary() && !(element && amount.holds(element->kind)))
        return;
    std::optional<double> base = held(amount, true);
    if (element && amount.elementDefault && !(element->style.*amount.member))
        base = amount.elementDefault(*element);
    const double value = std::min(std::max(base.value_or(defaultAmount(amount)) + amount.step * steps, amount.minimum),
                                  amount.maximum(st, element));
    (m_style.memory.*amount.memory).insert(st, value);
    if (amount.remember)
        amount.remember(m_style, st, value);
    apply(*amount.toggle, [&amount, value](Element& e) { amount.write(e, value); });
}

void AnnotationStyleAmounts::adjustShadowVector(QSizeF vector)
{
    const Tool st = m_commands.styleStateTool();
    if (!takesAmounts(st))
        return;
    const double length = std::hypot(vector.width(), vector.height());
    if (!(length > 0.5))
        return;
    const AnnotationAmountControl& amount = AnnotationStyleControls::shadowRadius;
    const double radius = std::min(std::max(length / 6, amount.minimum), amount.maximum(st, std::nullopt));
    const QSizeF offset = vector * (0.75 * radius / length);
    m_style.memory.toolShadowRadius.insert(st, radius);
    m_style.memory.toolShadowOffset.insert(st, offset);
    apply(*amount.toggle, [radius, offset](Element& e) {
        e.style.shadow = true;
        e.style.shadowRadius = radius;
        e.style.shadowOffset = offset;
    });
}

}  // namespace NebrikShared
