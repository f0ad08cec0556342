#include "NebrikShared/Shared/UI/AccentColor.h"

namespace NebrikShared {

QString labelKey(AccentColor value)
{
    return QStringLiteral("accent.") + toRaw(value);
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
