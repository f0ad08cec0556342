#pragma once
// The X server connection that Qt uses, when the program runs on X11 (also as
// XWayland). Without one (a Wayland session without XWayland, the offscreen
// platform) the X11 services of this layer are unavailable and say so; every
// helper of Platform/X11 then does nothing.
#include <cstdint>

struct xcb_connection_t;

namespace Platform::X11Session {

// True when the application runs on Qt's xcb platform.
bool isAvailable();
// Qt's connection, or nullptr when not on X11. Main thread only, like Qt's use of it.
xcb_connection_t* connection();
// The root window of the screen Qt's connection opened (the DISPLAY's screen
// number), 0 when not on X11.
uint32_t rootWindow();
// Sends what is queued on Qt's connection to the server now; Qt itself flushes
// only when its event loop next runs.
void flush();

}  // namespace Platform::X11Session
