#include "NebrikShared/Shared/UI/PanelTheme.h"

#include "Platform/Text/UnicodeText.h"

#include <QObject>
#include <QVariant>

namespace NebrikShared {

using namespace NebrikCore;

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

QColor white(double opacity)
{
    return withOpacity(colorFromHex(0xFFFFFF), opacity);
}

}  // namespace

QColor PanelTheme::fgPrimary() const
{
    return colorFromHex(isDark ? 0xFFFFFF : 0x0A0E19);
}

QColor PanelTheme::fgSecondary() const
{
    return colorFromHex(isDark ? 0x9D9FA3 : 0x6C6E75);
}

QColor PanelTheme::fgTertiary() const
{
    return colorFromHex(isDark ? 0x60626A : 0xA9ABAE);
}

QColor PanelTheme::background() const
{
    return colorFromHex(isDark ? 0x161A26 : 0xFFFFFF);
}

QColor PanelTheme::backgroundSecondary() const
{
    return colorFromHex(isDark ? 0x2B2F3B : 0xF3F5F6);
}

QColor PanelTheme::card() const
{
    return colorFromHex(isDark ? 0x2B2F3B : 0xFFFFFF);
}

QColor PanelTheme::tooltipBackground() const
{
    return colorFromHex(isDark ? 0x3C404B : 0xFFFFFF);
}

QColor PanelTheme::toastBackground() const
{
    return isDark ? withOpacity(colorFromHex(0x363A47), 0.9) : withOpacity(colorFromHex(0x232630), 0.7);
}

QColor PanelTheme::stroke() const
{
    return colorFromHex(isDark ? 0x363B45 : 0xE6E7E8);
}

QColor PanelTheme::line() const
{
    return colorFromHex(isDark ? 0x464A55 : 0xDDDDDF);
}

QColor PanelTheme::iconHover() const
{
    return isDark ? white(0.08) : PanelTheme{false, accentColor}.backgroundSecondary();
}

QColor PanelTheme::searchBackground() const
{
    return isDark ? white(0.06) : PanelTheme{false, accentColor}.backgroundSecondary();
}

QColor PanelTheme::rowHover() const
{
    return isDark ? white(0.05) : PanelTheme{false, accentColor}.backgroundSecondary();
}

QColor PanelTheme::searchHighlightBackground() const
{
    return colorFromHex(isDark ? 0xFFD45C : 0xFFE08A);
}

QColor PanelTheme::searchHighlightForeground() const
{
    return colorFromHex(isDark ? 0x1D1600 : 0x241A00);
}

QColor PanelTheme::accent() const
{
    return colorFromHex(hex(accentColor));
}

QColor PanelTheme::vividAccent() const
{
    return accentColor == AccentColor::graphite ? colorFromHex(0x1E6DFF) : accent();
}

QColor PanelTheme::accentSoft() const
{
    return withOpacity(accent(), softOpacity(accentColor));
}

QColor PanelTheme::accentLine() const
{
    return withOpacity(accent(), lineOpacity(accentColor));
}

QColor PanelTheme::accentInk() const
{
    return colorFromHex(inkHex(accentColor));
}

QColor PanelTheme::windowBackgroundNSColor() const
{
    return background();
}

QLinearGradient PanelTheme::tileGradient(ClipKind kind)
{
    std::uint32_t from = 0x5B8DEF;
    std::uint32_t to = 0x3A63D6;
    switch (kind) {
    case ClipKind::image: from = 0xFF7EB3, to = 0xC1497F; break;
    case ClipKind::fileURL: from = 0x43C6AC, to = 0x2A9D8F; break;
    case ClipKind::color: from = 0xFFB84C, to = 0xFF7A45; break;
    case ClipKind::other: from = 0x7C8190, to = 0x60626A; break;
    case ClipKind::text:
    case ClipKind::richText:
    case ClipKind::html:
    case ClipKind::link: break;
    }
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, colorFromHex(from));
    gradient.setColorAt(1, colorFromHex(to));
    return gradient;
}

PanelTheme panelTheme(const QObject* object)
{
    for (; object; object = object->parent()) {
        const QVariant theme = object->property(PanelThemeKey);
        if (theme.metaType() == QMetaType::fromType<PanelTheme>())
            return theme.value<PanelTheme>();
    }
    return PanelTheme{};
}

void setPanelTheme(QObject* object, const PanelTheme& theme)
{
    if (object)
        object->setProperty(PanelThemeKey, QVariant::fromValue(theme));
}

QColor colorFromHex(std::uint32_t hex)
{
    return QColor::fromRgb(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

std::optional<QColor> colorFromHexString(QStringView text)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (!trimmed.startsWith(u'#'))
        return std::nullopt;
    const QStringView digits = QStringView(trimmed).sliced(1);
    if (digits.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    for (QChar c : digits) {
        const int digit = c.unicode() < 128 ? Platform::UnicodeText::hexDigitValue(c.unicode()) : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + std::uint32_t(digit);
    }
    return colorFromHex(value);
}

}  // namespace NebrikShared
