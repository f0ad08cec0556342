#include "Platform/X11/X11Compositor.h"

#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace Platform::X11Compositor {

bool isRunning()
{
    xcb_connection_t* c = X11Session::connection();
    if (!c)
        return false;
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber))
        std::free(host);
    const X11::Atom selection = X11::atom("_NET_WM_CM_S" + std::to_string(screenNumber));
    const X11::Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

}  // namespace Platform::X11Compositor
