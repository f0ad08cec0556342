#include "Platform/X11/X11HangUp.h"

#include "Platform/X11/X11Session.h"

#include <sys/socket.h>
#include <xcb/xcb.h>

namespace Platform::X11Session {

void hangUp()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_flush(c);
    // Shut, not closed: Qt's reader thread may still wait on the descriptor,
    // and sees the connection end instead of a number used anew.
    ::shutdown(xcb_get_file_descriptor(c), SHUT_RDWR);
}

}  // namespace Platform::X11Session
