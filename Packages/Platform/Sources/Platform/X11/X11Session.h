#pragma once
// The X server connection that Qt uses, when the program runs on X11 (also as
// XWayland). Without one (a Wayland session without XWayland, the offscreen
// platform) the X11 services of this layer are unavailable and say so.
struct xcb_connection_t;

namespace Platform::X11Session {

// True when the application runs on Qt's xcb platform.
bool isAvailable();
// Qt's connection, or nullptr when not on X11.
xcb_connection_t* connection();

}  // namespace Platform::X11Session
