#pragma once
// Synthetic pointer input through XTest, on the given worker connection: wheel
// clicks at the pointer and pointer moves. The server delivers them as the
// person's own device, to the window under the pointer. Any thread; every
// call is flushed before it returns. Without X or XTest nothing happens.
#include <QPoint>
#include <optional>

namespace Platform::X11 {
class WorkerConnection;
}

namespace Platform::X11Wheel {

// XTest answers on this display.
bool available(X11::WorkerConnection& worker);
// `count` press-release pairs of `button` (4 up, 5 down, 6 and 7 sideways).
bool click(X11::WorkerConnection& worker, int button, int count);
// Moves the pointer to root pixels; the server sends enter and motion events.
bool warp(X11::WorkerConnection& worker, QPoint root);
// Where the pointer is now, in root pixels.
std::optional<QPoint> pointer(X11::WorkerConnection& worker);

}  // namespace Platform::X11Wheel
