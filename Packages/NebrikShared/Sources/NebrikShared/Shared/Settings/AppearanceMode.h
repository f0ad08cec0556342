#pragma once
// The interface theme: light, dark or the system's appearance.
#include "NebrikShared/RawEnum.h"
#include "Platform/Appearance/SystemColorScheme.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class AppearanceMode : std::uint8_t { system, light, dark };
RawTexts<u"system", u"light", u"dark"> rawValues(AppearanceMode);

// The localisation key of the case's label (label(value) gives the text).
QString labelKey(AppearanceMode value);

// The colour scheme a window is drawn in; none follows the system.
std::optional<Platform::SystemColorScheme::Scheme> preferredColorScheme(AppearanceMode mode);
// The palette to give a window; none for system (the window keeps the desktop's).
std::optional<QPalette> windowAppearance(AppearanceMode mode);
// Whether the mode shows dark, given whether the system appearance is dark.
bool resolvedIsDark(AppearanceMode mode, bool systemIsDark);
// The one palette the whole application draws with (menus, pickers, stickers,
// windows): the chosen scheme's, or for `system` the desktop's scheme. Its
// tooltips are dark in both: white text on tooltipBackground, as the
// floating toolbars' own bubbles.
QPalette applicationPalette(AppearanceMode mode, bool systemIsDark);
inline const QColor tooltipBackground{31, 31, 31};

}  // namespace NebrikShared
