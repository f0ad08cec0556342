#pragma once
// The accent colour of the panels, with the colour of ink drawn on it.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class AccentColor : std::uint8_t { graphite, amber, indigo, blue };

QString toRaw(AccentColor value);
// Only an exact raw value gives a case ("Dark" gives nothing).
std::optional<AccentColor> accentColorFromRaw(const QString& raw);
QList<AccentColor> allAccentColors();
// The localisation key of the case's label, and the label itself.
QString labelKey(AccentColor value);
QString label(AccentColor value);

// 24-bit RGB values (red in bits 16 to 23): the accent itself, and ink drawn on it.
std::uint32_t hex(AccentColor color);
std::uint32_t inkHex(AccentColor color);
// Opacity of the accent as a soft fill and as a line.
double softOpacity(AccentColor color);
double lineOpacity(AccentColor color);

}  // namespace NebrikShared
