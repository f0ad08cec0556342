#include "Platform/X11/X11InputFocus.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <xcb/xcb.h>

namespace Platform::X11 {

static_assert(focusPointerRoot == XCB_INPUT_FOCUS_POINTER_ROOT);

WindowId focusedWindow()
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return 0;
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return reply ? reply->focus : 0;
}

void setInputFocus(WindowId window, quint32 time)
{
    if (xcb_connection_t* connection = X11Session::connection()) {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, time ? time : XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}

}  // namespace Platform::X11
