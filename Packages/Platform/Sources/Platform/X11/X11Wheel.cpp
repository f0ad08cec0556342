#include "Platform/X11/X11Wheel.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace Platform::X11Wheel {

namespace {

bool hasXTest(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, &xcb_test_id);
    return data && data->present;
}

}  // namespace

bool available(X11::WorkerConnection& worker)
{
    if (!worker.connection())
        return false;
    const std::lock_guard lock(worker.mutex());
    return hasXTest(worker.connection());
}

bool click(X11::WorkerConnection& worker, int button, int count)
{
    xcb_connection_t* connection = worker.connection();
    if (!connection || button < 1 || button > 255 || count < 1)
        return false;
    const std::lock_guard lock(worker.mutex());
    if (!hasXTest(connection))
        return false;
    for (int i = 0; i < count; ++i) {
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // A round trip: the clicks are in the server's queue when this returns.
    const X11::Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

bool warp(X11::WorkerConnection& worker, QPoint root)
{
    xcb_connection_t* connection = worker.connection();
    if (!connection)
        return false;
    const std::lock_guard lock(worker.mutex());
    if (hasXTest(connection))
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, worker.root(), int16_t(root.x()),
                            int16_t(root.y()), 0);
    else
        xcb_warp_pointer(connection, XCB_NONE, worker.root(), 0, 0, 0, 0, int16_t(root.x()), int16_t(root.y()));
    const X11::Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

std::optional<QPoint> pointer(X11::WorkerConnection& worker)
{
    xcb_connection_t* connection = worker.connection();
    if (!connection)
        return std::nullopt;
    const std::lock_guard lock(worker.mutex());
    const X11::Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, worker.root()), nullptr));
    if (!reply)
        return std::nullopt;
    return QPoint(reply->root_x, reply->root_y);
}

}  // namespace Platform::X11Wheel
