#pragma once
// The X keyboard focus on Qt's connection, for windows that take the keys
// without the window manager's help (override-redirect overlays). Without X11
// nothing is focused and setting the focus does nothing. Main thread only.
#include "Platform/X11/X11Properties.h"

#include <QtGlobal>

namespace Platform::X11 {

// Focus follows the pointer: whichever window is under it takes the keys.
inline constexpr WindowId focusPointerRoot = 1;

// The window that has the focus: 0 (none) without X11, else a window, or
// focusPointerRoot.
WindowId focusedWindow();
// Gives `window` the focus; when it goes away the focus reverts to the pointer
// root. A time of 0 is "now".
void setInputFocus(WindowId window, quint32 time = 0);

}  // namespace Platform::X11
