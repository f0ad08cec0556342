#pragma once
// Synthetic pointer input through XTest, on the worker connection: wheel
// clicks at the pointer and pointer moves. The server delivers them as the
// person's own device, to the window under the pointer. Any thread; every
// call is flushed before it returns. Without X or XTest nothing happens.
#include <QPoint>
#include <optional>

namespace Platform::X11Wheel {

// XTest answers on this display.
bool available();
// `count` press-release pairs of `button` (4 up, 5 down, 6 and 7 sideways).
bool click(int button, int count);
// Moves the pointer to root pixels; the server sends enter and motion events.
bool warp(QPoint root);
// Where the pointer is now, in root pixels.
std::optional<QPoint> pointer();

}  // namespace Platform::X11Wheel
