#pragma once
// The accent colour of the panels, with the colour of ink drawn on it.
#include "NebrikShared/RawEnum.h"

#include <QString>
#include <cstdint>

namespace NebrikShared {

enum class AccentColor : std::uint8_t { graphite, amber, indigo, blue };
RawTexts<u"graphite", u"amber", u"indigo", u"blue"> rawValues(AccentColor);

// The localisation key of the case's label (label(value) gives the text).
QString labelKey(AccentColor value);

// 24-bit RGB values (red in bits 16 to 23): the accent itself, and ink drawn on it.
std::uint32_t hex(AccentColor color);
std::uint32_t inkHex(AccentColor color);
// Opacity of the accent as a soft fill and as a line.
double softOpacity(AccentColor color);
double lineOpacity(AccentColor color);

}  // namespace NebrikShared
