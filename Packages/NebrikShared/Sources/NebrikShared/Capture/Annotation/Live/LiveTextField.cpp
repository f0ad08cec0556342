#include "LiveTextField.h"

#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/StepBadgeLabel.h"

#include <algorithm>

namespace NebrikShared {

using namespace NebrikAnnotation;

std::optional<LiveTextField::Editing> LiveTextField::editingOf(const AnnotationElement& element)
{
    if (element.kind.is(AnnotationKindCase::stepBadge)) {
        const QString label = element.kind.string() ? *element.kind.string() : QString();
        const double radius = LeaderSupport::bodyRect(element).width() / 2;
        return Editing{element.id,
                       LeaderSupport::center(element),
                       radius,
                       label,
                       StepBadgeLabel::fittedFontSize(label, radius),
                       RGBAColor::whiteColor()};
    }
    const QString* text = element.kind.is(AnnotationKindCase::text) ? element.kind.string() : nullptr;
    const auto* point = element.geometry.asPoint();
    if (!text || !point)
        return std::nullopt;
    return Editing{element.id, point->point, std::nullopt, *text, element.style.fontSize, element.style.strokeColor};
}

void LiveTextField::open(Editing editing)
{
    m_editing = std::move(editing);
    m_changed();
    m_redraw();
}

void LiveTextField::close()
{
    m_editing.reset();
    m_redraw();
    m_changed();
}

QRectF LiveTextField::frame(const Editing& editing, double widestLine, int lines, double pointSize, double lineHeight)
{
    const double height = 1.25 * lineHeight * std::max(lines, 1) + 4;
    if (editing.badgeRadius) {
        const double width = std::max(widestLine + 24, 2 * *editing.badgeRadius + 16);
        return {editing.anchor.x() - width / 2, editing.anchor.y() - height / 2, width, height};
    }
    const double width = std::max(widestLine + 6 * pointSize, 200.0);
    return {editing.anchor.x(), editing.anchor.y() - 0.25 * lineHeight, width, height};
}

}  // namespace NebrikShared
