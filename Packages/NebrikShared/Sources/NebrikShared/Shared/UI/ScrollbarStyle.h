#pragma once
// The program's scroll bars show only while scrolling, unless the user asked to
// see them always. applyOverride() stores that choice under "AppleShowScrollBars"
// in the program's own defaults before any window exists; applyToApplication()
// then makes every scroll view of the process follow the stored value:
// "WhenScrolling" gives scroll bars that overlay the content and fade out after
// scrolling, any other value (or none) the style's own permanent scroll bars.
//
// The desktop-wide choice: X11 desktops keep no such setting where a program can
// read it cheaply at launch, so the program passes none and its scroll bars show
// while scrolling; writing "Always" into the defaults by hand does not stick, as
// the next launch decides again.
#include "Platform/Defaults/UserDefaults.h"

#include <QString>
#include <optional>

namespace NebrikShared::ScrollbarStyle {

void applyOverride(Platform::UserDefaults& defaults, const std::optional<QString>& globalSetting = std::nullopt);

// The stored value asks for scroll bars that show only while scrolling.
bool showsOnlyWhileScrolling(const Platform::UserDefaults& defaults);

// Installs the application style that follows the stored value. Call once the
// QApplication exists.
void applyToApplication(const Platform::UserDefaults& defaults);

}  // namespace NebrikShared::ScrollbarStyle
