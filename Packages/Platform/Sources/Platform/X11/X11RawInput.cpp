#include "Platform/X11/X11RawInput.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace Platform::X11RawInput {

std::optional<Connection> connect()
{
    // Only where the program itself runs on X11.
    if (!X11Session::isAvailable())
        return std::nullopt;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    const auto fail = [&] {
        if (connection)
            xcb_disconnect(connection);
        return std::nullopt;
    };
    if (!connection || xcb_connection_has_error(connection))
        return fail();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_input_id);
    if (!ext || !ext->present)
        return fail();
    const X11::Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return fail();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return fail();
    return Connection{connection, it.data->root, ext->major_opcode};
}

bool selectEvents(xcb_connection_t* connection, uint32_t root, uint32_t eventMask)
{
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask = eventMask;
    const bool ok = !X11::Error(
        xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head)));
    xcb_flush(connection);
    return ok;
}

std::optional<Connection> open(uint32_t eventMask)
{
    const auto opened = connect();
    if (opened && !selectEvents(opened->connection, opened->root, eventMask)) {
        xcb_disconnect(opened->connection);
        return std::nullopt;
    }
    return opened;
}

}  // namespace Platform::X11RawInput
