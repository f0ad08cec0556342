#pragma once
// Whether a compositing manager runs on the X screen Qt opened (it owns the
// _NET_WM_CM_S<n> selection). Without one, translucent windows show their
// colours unblended and window opacity does nothing, so translucent fills have
// to be drawn opaque. False when not on X11. Main thread only.

namespace Platform::X11Compositor {

bool isRunning();

}  // namespace Platform::X11Compositor
