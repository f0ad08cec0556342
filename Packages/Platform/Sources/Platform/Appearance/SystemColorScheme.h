#pragma once
// Whether the desktop shows a dark appearance. The XDG desktop portal's
// org.freedesktop.appearance color-scheme setting answers when a portal runs;
// otherwise the lightness of the application palette's window colour decides.
#include "Platform/Enum/RawEnum.h"

#include <QPalette>
#include <QVariant>
#include <optional>

class QDBusConnection;

namespace Platform::SystemColorScheme {

enum class Scheme { light, dark };

// A complete palette for drawing a window in the scheme, whatever the desktop's.
QPalette palette(Scheme scheme);

// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
enum class Preference { noPreference, preferDark, preferLight };
RawNumbers<0, 1, 2> rawValues(Preference);

// True when the system appearance is dark: the portal's preference when it
// states one, else the application palette (false without a GUI application).
bool isDark();

// The palette's window colour is dark (lightness below the middle).
bool paletteIsDark(const QPalette& palette);

// Reads the preference from the portal on `bus`, waiting at most timeoutMs.
// Nothing when no portal answers or the answer is not a known value.
std::optional<Preference> readPortalPreference(const QDBusConnection& bus, int timeoutMs);

// Decodes one reply value: ReadOne's variant holding a uint32, or the older
// Read's variant holding a variant holding it.
std::optional<Preference> preferenceFromReply(const QVariant& reply);

// Forgets that the portal did not answer, so the next isDark() asks again. Tests only.
void resetForTesting();

}  // namespace Platform::SystemColorScheme
