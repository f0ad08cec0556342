#include "Platform/X11/X11WindowImage.h"

#include "Platform/X11/X11OpaquePixels.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11WindowList.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

namespace Platform::X11WindowImage {

namespace {

QImage toImage(const xcb_get_image_reply_t* reply, int width, int height)
{
    const int length = xcb_get_image_data_length(reply);
    if (qsizetype(length) < qsizetype(width) * height * 4)
        return {};
    if (reply->depth == 32)
        return QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_ARGB32_Premultiplied).copy();
    QImage image = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32).copy();
    X11OpaquePixels::fill(image);
    return image;
}

}  // namespace

QList<Result> captureAll(X11::WorkerConnection& connection, const QList<uint32_t>& windows)
{
    QList<Result> results(windows.size());
    xcb_connection_t* c = connection.connection();
    if (!c) {
        for (Result& result : results)
            result.status = Result::Status::failed;
        return results;
    }
    QList<std::optional<uint32_t>> frames;
    for (uint32_t window : windows)
        frames.append(X11WindowList::topLevelOf(connection, window));

    std::lock_guard lock(connection.mutex());
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(c, &xcb_composite_id);
    if (!composite || !composite->present || !connection.compositorRunning()) {
        for (Result& result : results)
            result.status = Result::Status::noCompositor;
        return results;
    }
    // The depth-32 pixels of the server are 32-bit words in its byte order.
    const bool lsb = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;

    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    QList<Asked> asked;
    for (const auto& frame : frames)
        asked.append({xcb_get_window_attributes(c, frame.value_or(XCB_WINDOW_NONE)),
                      xcb_get_geometry(c, frame.value_or(XCB_WINDOW_NONE))});
    struct Named {
        xcb_pixmap_t pixmap = 0;
        xcb_void_cookie_t name{};
        xcb_get_image_cookie_t image{};
        int width = 0, height = 0;
    };
    QList<Named> named(windows.size());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        Result& result = results[i];
        const X11::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, asked[i].attributes, nullptr));
        const X11::Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, asked[i].geometry, nullptr));
        if (!frames[i] || !attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            result.status = Result::Status::gone;
            continue;
        }
        result.frame = *frames[i];
        const int border = geometry->border_width;
        result.bounds = QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        if (!lsb || result.bounds.isEmpty()) {
            result.status = Result::Status::failed;
            continue;
        }
        Named& n = named[i];
        n.pixmap = xcb_generate_id(c);
        n.width = result.bounds.width();
        n.height = result.bounds.height();
        n.name = xcb_composite_name_window_pixmap_checked(c, result.frame, n.pixmap);
        n.image =
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, n.pixmap, 0, 0, uint16_t(n.width), uint16_t(n.height), ~0u);
        xcb_free_pixmap(c, n.pixmap);
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        Named& n = named[i];
        if (n.pixmap == 0)
            continue;
        Result& result = results[i];
        const X11::Error nameError(xcb_request_check(c, n.name));
        xcb_generic_error_t* imageError = nullptr;
        const X11::Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(c, n.image, &imageError));
        const X11::Error imageErrorOwner(imageError);
        if (nameError || !image) {
            result.status = Result::Status::failed;
            continue;
        }
        if (image->depth != 24 && image->depth != 32) {
            result.status = Result::Status::failed;
            continue;
        }
        result.image = toImage(image.get(), n.width, n.height);
        result.status = result.image.isNull() ? Result::Status::failed : Result::Status::ok;
    }
    // Errors of requests nobody checks (freeing a pixmap that was never named)
    // wait as events: nothing reads events here, so drop them.
    while (X11::Event event{xcb_poll_for_event(c)})
        ;
    return results;
}

Result capture(X11::WorkerConnection& connection, uint32_t window)
{
    return captureAll(connection, {window}).constFirst();
}

}  // namespace Platform::X11WindowImage
