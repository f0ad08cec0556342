#pragma once
// A window's own picture, whatever covers it: the compositor keeps every
// top-level window in an off-screen pixmap, and Composite's NameWindowPixmap
// lets us read it. The picture is the whole frame, title bar and border
// included, at the server's pixels (a 32-bit window keeps its alpha; others
// come opaque).
//
// Without a compositing manager windows are not redirected and there is no such
// pixmap: the capture answers `noCompositor`, and a caller falls back to the
// pixels on screen (which then include whatever covers the window).
#include "Platform/X11/X11WorkerConnection.h"

#include <QImage>
#include <QList>
#include <QRect>

namespace Platform::X11WindowImage {

struct Result {
    enum class Status {
        ok,
        // No compositor runs: windows have no pixmaps of their own.
        noCompositor,
        // The window is gone or not viewable.
        gone,
        // The server refused the pixmap or its pixels.
        failed,
    };
    Status status = Status::failed;
    // The top-level window that was read (the frame holding the asked window).
    uint32_t frame = 0;
    // Its bounds in root pixels, border included.
    QRect bounds;
    // RGB32, or ARGB32_Premultiplied for a 32-bit window.
    QImage image;
};

// The picture of the top-level window that holds `window`. Takes the
// connection's mutex; any thread.
Result capture(X11::WorkerConnection& connection, uint32_t window);

// Several windows in one pipelined pass, in the order given.
QList<Result> captureAll(X11::WorkerConnection& connection, const QList<uint32_t>& windows);

}  // namespace Platform::X11WindowImage
