#pragma once
// The desktop's windows as a capture sees them: the viewable top-level windows
// of the root, front to back, each with the application window inside it (the
// one with WM_STATE), its owner's process, its layer and opacity, and the
// bounds of the whole frame in root pixels.
//
// Layers follow a coarse scale of stacking bands, highest in front:
//   screenSaver 1000   a screen saver's window (_SCREENSAVER_VERSION)
//   popUpMenu   101    override-redirect windows, menus, drop-downs, combo
//                      lists and tooltips
//   dock         20    _NET_WM_WINDOW_TYPE_DOCK
//   floating      3    _NET_WM_STATE_ABOVE, utility windows, transients
//   normal        0    everything else
//   desktop      -1    _NET_WM_WINDOW_TYPE_DESKTOP
//
// The owner comes from the X-Resource extension (the client's process as the
// server knows it), else from _NET_WM_PID, which the program itself claims.
// Every request of a pass is pipelined: a pass costs a few round trips
// whatever the number of windows.
#include "Platform/X11/X11WorkerConnection.h"

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace Platform {

struct X11WindowInfo {
    // The top-level window (the window manager's frame, or the window itself).
    uint32_t frame = 0;
    // The application's window (WM_STATE), the frame itself when none is found.
    uint32_t client = 0;
    // 0 when unknown.
    int64_t pid = 0;
    int layer = 0;
    std::optional<double> alpha;
    // The frame with its border, in root pixels.
    QRect bounds;
    bool overrideRedirect = false;
    QString name;
    friend bool operator==(const X11WindowInfo&, const X11WindowInfo&) = default;
};

namespace X11WindowLayer {
inline constexpr int screenSaver = 1000;
inline constexpr int popUpMenu = 101;
inline constexpr int dock = 20;
inline constexpr int floating = 3;
inline constexpr int normal = 0;
inline constexpr int desktop = -1;

// What decides a window's layer, read from the application's window.
struct Traits {
    bool overrideRedirect = false;
    bool screenSaver = false;
    bool transient = false;
    // The names of its _NET_WM_WINDOW_TYPE and _NET_WM_STATE atoms, e.g.
    // "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STATE_ABOVE".
    QList<QByteArray> types;
    QList<QByteArray> states;
};
int of(const Traits& traits);
}  // namespace X11WindowLayer

namespace X11WindowList {

// One pass over the windows on the given connection (mutex taken here). Empty
// without a connection.
QList<X11WindowInfo> read(X11::WorkerConnection& connection);

// The top-level window that holds `window` (itself when it is one); nullopt
// when the window is gone. Mutex taken here.
std::optional<uint32_t> topLevelOf(X11::WorkerConnection& connection, uint32_t window);

}  // namespace X11WindowList

}  // namespace Platform
