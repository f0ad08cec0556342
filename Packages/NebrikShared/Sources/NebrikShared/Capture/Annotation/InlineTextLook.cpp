#include "NebrikShared/Capture/Annotation/InlineTextLook.h"

#include <QUuid>
#include <cmath>

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationStyle;

namespace NebrikShared {

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

void InlineTextLook::reset(Kind kind, const NebrikAnnotation::RGBAColor& color,
                           const std::optional<AnnotationStyle>& style)
{
    m_kind = kind;
    m_color = color;
    m_style = style;
}

std::optional<AnnotationStyle> InlineTextLook::live() const
{
    std::optional<QUuid> id;
    switch (m_kind) {
    case Kind::text: id = m_editor.editingText(); break;
    case Kind::stepBadge: id = m_editor.editingBadge(); break;
    case Kind::watermark:
        if (const std::optional<AnnotationElement> watermark = m_editor.existingWatermark())
            return watermark->style;
        return m_style;
    }
    if (id)
        for (const AnnotationElement& element : m_editor.document().elements)
            if (element.id == *id)
                return element.style;
    return m_style;
}

double InlineTextLook::rotationDegrees() const
{
    if (m_kind == Kind::watermark)
        return finiteOr(m_editor.watermarkAngle(), 0);
    const std::optional<AnnotationStyle> style = live();
    return style && style->rotation ? finiteOr(*style->rotation, 0) : 0;
}

}  // namespace NebrikShared
