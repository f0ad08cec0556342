#include "Platform/X11/X11Pointer.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <QGuiApplication>

namespace Platform::X11Pointer {

bool anyButtonPressed()
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    const X11::Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X11Session::rootWindow()), nullptr));
    if (!pointer)
        return false;
    constexpr uint16_t buttons =
        XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return (pointer->mask & buttons) != 0;
}

}  // namespace Platform::X11Pointer
