#pragma once
// What the desktop session lets this program reach of other programs. On a
// native X11 session every client may read the whole screen, grab keys and
// watch the keyboard, so nothing is gated. Under XWayland the program sees only
// other X clients: the screen contents of Wayland windows and the keys typed
// into them are out of reach, and no setting of ours changes that. Without an
// X connection at all (offscreen, no display) nothing is reachable.
//
// There is no system pane where a person grants these: the session type decides.
#include <QString>

namespace Platform::SessionAccess {

enum class Session { x11, xwayland, none };

// Classifies a session from whether the program runs on Qt's xcb platform and
// the session's XDG_SESSION_TYPE and WAYLAND_DISPLAY values.
Session classify(bool onX11, const QString& sessionType, const QString& waylandDisplay);
// The running session; main thread (reads the Qt platform).
Session current();

// True on a native X11 session only.
bool screenContentsReachable();
bool otherProgramsKeysReachable();

}  // namespace Platform::SessionAccess
