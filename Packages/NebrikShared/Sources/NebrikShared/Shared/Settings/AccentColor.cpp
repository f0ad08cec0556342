#include "NebrikShared/Shared/Settings/AccentColor.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared {

QList<AccentColor> allAccentColors()
{
    return {AccentColor::graphite, AccentColor::amber, AccentColor::indigo, AccentColor::blue};
}

QString toRaw(AccentColor value)
{
    switch (value) {
    case AccentColor::graphite: return QStringLiteral("graphite");
    case AccentColor::amber: return QStringLiteral("amber");
    case AccentColor::indigo: return QStringLiteral("indigo");
    case AccentColor::blue: return QStringLiteral("blue");
    }
    return {};
}

std::optional<AccentColor> accentColorFromRaw(const QString& raw)
{
    for (AccentColor value : allAccentColors())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

QString labelKey(AccentColor value)
{
    return QStringLiteral("accent.") + toRaw(value);
}

QString label(AccentColor value)
{
    return L(labelKey(value));
}

std::uint32_t hex(AccentColor color)
{
    switch (color) {
    case AccentColor::graphite: return 0x7C8190;
    case AccentColor::amber: return 0xF3B63A;
    case AccentColor::indigo: return 0x7A5AE0;
    case AccentColor::blue: return 0x2A99FE;
    }
    return 0x7C8190;
}

std::uint32_t inkHex(AccentColor color)
{
    return color == AccentColor::amber ? 0x3D2E00 : 0xFFFFFF;
}

double softOpacity(AccentColor color)
{
    return color == AccentColor::graphite || color == AccentColor::amber ? 0.2 : 0.18;
}

double lineOpacity(AccentColor)
{
    return 0.55;
}

}  // namespace NebrikShared
