#include "Platform/X11/X11Cursor.h"

#include "Platform/X11/X11Session.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace Platform::X11Cursor {

std::optional<QSize> largestCursorSize()
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return std::nullopt;
    const xcb_query_best_size_cookie_t cookie =
        xcb_query_best_size(connection, XCB_QUERY_SHAPE_OF_LARGEST_CURSOR, X11Session::rootWindow(), 4096, 4096);
    xcb_query_best_size_reply_t* reply = xcb_query_best_size_reply(connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    const QSize size(reply->width, reply->height);
    std::free(reply);
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    return size;
}

}  // namespace Platform::X11Cursor
