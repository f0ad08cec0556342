#pragma once
// What the X server accepts of cursor images. Servers refuse (or cut) cursors
// beyond a largest size; views that draw large cursors (a wide pen ring) ask
// once and draw the rest as chrome of their own.
#include <QSize>
#include <optional>

namespace Platform::X11Cursor {

// The largest cursor the server takes, in device pixels; nothing when the
// program does not run on X11 or the server does not answer. Main thread.
std::optional<QSize> largestCursorSize();

}  // namespace Platform::X11Cursor
