#include "NebrikShared/Shared/UI/SemanticColors.h"

namespace NebrikShared {

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

}  // namespace

QColor SemanticColors::primary() const
{
    return isDark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor SemanticColors::secondary() const
{
    return isDark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
}

QColor SemanticColors::tertiary() const
{
    return isDark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 66);
}

QColor SemanticColors::primary(double opacity) const
{
    // "Primary at n %" means the label colour itself at n %, not 85 % of it.
    return isDark ? QColor::fromRgbF(1, 1, 1, float(opacity)) : QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor SemanticColors::secondary(double opacity) const
{
    return withOpacity(secondary(), opacity);
}

QColor SemanticColors::accentAt(double opacity) const
{
    return withOpacity(accent, opacity);
}

QColor SemanticColors::controlBackground() const
{
    return isDark ? colorFromHex(0x1F2431) : colorFromHex(0xFFFFFF);
}

QColor SemanticColors::textBackground() const
{
    return isDark ? colorFromHex(0x1B1F2B) : colorFromHex(0xFFFFFF);
}

QColor SemanticColors::separator() const
{
    return primary(0.1);
}

QColor SemanticColors::green() const
{
    return colorFromHex(isDark ? 0x30D158 : 0x28A745);
}

QColor SemanticColors::orange() const
{
    return colorFromHex(isDark ? 0xFF9F0A : 0xE67E00);
}

QColor SemanticColors::red() const
{
    return colorFromHex(isDark ? 0xFF453A : 0xE5352B);
}

SemanticColors semanticColors(const QObject* object)
{
    return SemanticColors::of(panelTheme(object));
}

}  // namespace NebrikShared
