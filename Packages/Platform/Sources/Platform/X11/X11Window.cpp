#include "Platform/X11/X11Window.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace Platform::X11 {

namespace {

// Source indication of EWMH requests: a normal application.
constexpr uint32_t fromApplication = 1;

bool hasShape(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shape_id);
    return extension && extension->present;
}

}  // namespace

Window::Window(WindowId id) : Window(X11Session::connection(), id, X11Session::rootWindow()) {}

Window::Window(xcb_connection_t* connection, WindowId id, WindowId root)
    : m_connection(connection && id ? connection : nullptr), m_id(id), m_root(root)
{}

void Window::sendToRoot(Atom type, const uint32_t (&data)[5]) const
{
    if (!isValid() || !m_root || type == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_id;
    event.type = type;
    std::copy(std::begin(data), std::end(data), event.data.data32);
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

void Window::requestStates(bool add, const QList<Atom>& states) const
{
    const Atom type = atom(m_connection, "_NET_WM_STATE");
    // One message carries at most two states.
    for (qsizetype i = 0; i < states.size(); i += 2) {
        const uint32_t data[5] = {add ? 1u : 0u, states[i], i + 1 < states.size() ? states[i + 1] : 0u, fromApplication,
                                  0};
        sendToRoot(type, data);
    }
}

void Window::writeStates(const QList<Atom>& add, const QList<Atom>& remove) const
{
    if (!isValid())
        return;
    const Atom property = atom(m_connection, "_NET_WM_STATE");
    QList<Atom> current = readAtoms(m_connection, m_id, property);
    QList<Atom> next;
    for (Atom state : current)
        if (!remove.contains(state) && !next.contains(state))
            next << state;
    for (Atom state : add)
        if (state != XCB_ATOM_NONE && !next.contains(state))
            next << state;
    if (next == current)
        return;
    if (next.isEmpty())
        deleteProperty(m_connection, m_id, property);
    else
        writeAtoms(m_connection, m_id, property, next);
}

void Window::appendStates(const QList<Atom>& add) const
{
    if (!isValid())
        return;
    QList<Atom> atoms;
    for (Atom state : add)
        if (state != XCB_ATOM_NONE && !atoms.contains(state))
            atoms << state;
    if (atoms.isEmpty())
        return;
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_id, atom(m_connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, uint32_t(atoms.size()), atoms.constData());
}

QList<Atom> Window::states() const
{
    return readAtoms(m_connection, m_id, atom(m_connection, "_NET_WM_STATE"));
}

std::optional<QMargins> Window::frameExtents() const
{
    const QList<uint32_t> sides = readCardinals(m_connection, m_id, atom(m_connection, "_NET_FRAME_EXTENTS"));
    if (sides.size() != 4)
        return std::nullopt;
    // A manager's odd value must not turn into a negative or huge margin.
    const auto side = [](uint32_t value) { return int(std::min<uint32_t>(value, 4096)); };
    return QMargins(side(sides[0]), side(sides[2]), side(sides[1]), side(sides[3]));
}

void Window::requestFrameExtents() const
{
    const uint32_t data[5] = {0, 0, 0, 0, 0};
    sendToRoot(atom(m_connection, "_NET_REQUEST_FRAME_EXTENTS"), data);
}

void Window::requestDesktop(uint32_t desktop) const
{
    const uint32_t data[5] = {desktop, fromApplication, 0, 0, 0};
    sendToRoot(atom(m_connection, "_NET_WM_DESKTOP"), data);
}

void Window::writeDesktop(uint32_t desktop) const
{
    writeCardinals(m_connection, m_id, atom(m_connection, "_NET_WM_DESKTOP"), {desktop});
}

void Window::requestActivation(uint32_t userTime, WindowId currentlyActive) const
{
    const uint32_t data[5] = {fromApplication, userTime, currentlyActive, 0, 0};
    sendToRoot(atom(m_connection, "_NET_ACTIVE_WINDOW"), data);
    if (isValid())
        xcb_flush(m_connection);
}

void Window::raise() const
{
    if (!isValid())
        return;
    const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(m_connection, m_id, XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(m_connection);
}

void Window::setOpacity(double opacity) const
{
    if (!isValid())
        return;
    const Atom property = atom(m_connection, "_NET_WM_WINDOW_OPACITY");
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (opacity >= 1.0)
        deleteProperty(m_connection, m_id, property);
    else
        writeCardinals(m_connection, m_id, property, {uint32_t(std::llround(opacity * double(0xFFFFFFFFu)))});
    xcb_flush(m_connection);
}

void Window::setInputRegion(const std::optional<QList<QRect>>& rectangles) const
{
    if (!isValid() || !hasShape(m_connection))
        return;
    if (!rectangles) {
        // No mask: the default input region, the whole window whatever its size.
        xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, m_id, 0, 0, XCB_PIXMAP_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> boxes;
    for (const QRect& r : *rectangles) {
        // The protocol's rectangles hold 16-bit positions and sizes.
        const QRect bounded = r.intersected(QRect(-32768, -32768, 65535, 65535));
        if (bounded.isEmpty())
            continue;
        boxes.push_back(
            {int16_t(bounded.x()), int16_t(bounded.y()), uint16_t(bounded.width()), uint16_t(bounded.height())});
    }
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_id, 0, 0,
                         uint32_t(boxes.size()), boxes.data());
}

std::optional<QList<QRect>> Window::inputRegion() const
{
    if (!isValid() || !hasShape(m_connection))
        return std::nullopt;
    const Reply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(m_connection, xcb_shape_get_rectangles(m_connection, m_id, XCB_SHAPE_SK_INPUT),
                                       nullptr));
    if (!reply)
        return std::nullopt;
    QList<QRect> result;
    const xcb_rectangle_t* boxes = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0, n = xcb_shape_get_rectangles_rectangles_length(reply.get()); i < n; ++i)
        result << QRect(boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height);
    return result;
}

void Window::setTextProperty(std::string_view name, const QString& text) const
{
    if (!isValid())
        return;
    const Atom property = atom(m_connection, name);
    if (text.isEmpty())
        deleteProperty(m_connection, m_id, property);
    else
        writeUtf8String(m_connection, m_id, property, text);
}

}  // namespace Platform::X11
