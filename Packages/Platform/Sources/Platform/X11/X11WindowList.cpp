#include "Platform/X11/X11WindowList.h"

#include "Platform/X11/X11Reply.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace Platform {

namespace X11WindowLayer {

int of(const Traits& traits)
{
    const auto hasType = [&](const char* name) { return traits.types.contains(QByteArray(name)); };
    if (traits.screenSaver)
        return screenSaver;
    if (traits.overrideRedirect || hasType("_NET_WM_WINDOW_TYPE_MENU") ||
        hasType("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU") || hasType("_NET_WM_WINDOW_TYPE_POPUP_MENU") ||
        hasType("_NET_WM_WINDOW_TYPE_COMBO") || hasType("_NET_WM_WINDOW_TYPE_TOOLTIP"))
        return popUpMenu;
    if (hasType("_NET_WM_WINDOW_TYPE_DOCK"))
        return dock;
    if (hasType("_NET_WM_WINDOW_TYPE_DESKTOP"))
        return desktop;
    if (traits.transient || hasType("_NET_WM_WINDOW_TYPE_UTILITY") ||
        traits.states.contains(QByteArray("_NET_WM_STATE_ABOVE")))
        return floating;
    return normal;
}

}  // namespace X11WindowLayer

namespace X11WindowList {

namespace {

// The atoms whose names decide a layer.
constexpr const char* knownNames[] = {
    "_NET_WM_WINDOW_TYPE_MENU",    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_COMBO",   "_NET_WM_WINDOW_TYPE_TOOLTIP",       "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_UTILITY",       "_NET_WM_STATE_ABOVE",
};

xcb_get_property_cookie_t ask(xcb_connection_t* c, uint32_t window, X11::Atom property, uint32_t units = 64)
{
    return xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, units);
}

X11::Reply<xcb_get_property_reply_t> answer(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    X11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (reply && reply->type == XCB_ATOM_NONE)
        reply.reset();
    return reply;
}

QList<uint32_t> words(const X11::Reply<xcb_get_property_reply_t>& reply)
{
    QList<uint32_t> result;
    if (!reply || reply->format != 32)
        return result;
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    // An empty property (a window in no state) has no items to copy, and no
    // buffer: an empty list's data() is null, which memcpy must not be given.
    if (count <= 0)
        return result;
    result.resize(count);
    std::memcpy(result.data(), xcb_get_property_value(reply.get()), size_t(count) * 4);
    return result;
}

QList<xcb_window_t> children(xcb_connection_t* c, xcb_query_tree_cookie_t cookie)
{
    QList<xcb_window_t> result;
    const X11::Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, cookie, nullptr));
    if (!reply)
        return result;
    const xcb_window_t* list = xcb_query_tree_children(reply.get());
    result = QList<xcb_window_t>(list, list + xcb_query_tree_children_length(reply.get()));
    return result;
}

// The windows carrying WM_STATE below the frames that do not, up to three levels
// down, each level one pipelined exchange.
QHash<xcb_window_t, xcb_window_t> findClients(xcb_connection_t* c, const QList<xcb_window_t>& frames, X11::Atom wmState)
{
    QHash<xcb_window_t, xcb_window_t> clientOf;
    // (frame, candidate) pairs still to look at.
    QList<QPair<xcb_window_t, xcb_window_t>> level;
    for (xcb_window_t frame : frames)
        level.append({frame, frame});
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        QList<xcb_get_property_cookie_t> cookies;
        for (const auto& [frame, candidate] : level)
            cookies.append(xcb_get_property(c, 0, candidate, wmState, XCB_ATOM_ANY, 0, 0));
        QList<QPair<xcb_window_t, xcb_window_t>> unresolved;
        for (qsizetype i = 0; i < level.size(); ++i) {
            const X11::Reply<xcb_get_property_reply_t> reply = answer(c, cookies[i]);
            const auto [frame, candidate] = level[i];
            if (clientOf.contains(frame))
                continue;
            if (reply)
                clientOf.insert(frame, candidate);
            else
                unresolved.append(level[i]);
        }
        if (depth == 3)
            break;
        QList<xcb_query_tree_cookie_t> trees;
        for (const auto& pair : unresolved)
            trees.append(xcb_query_tree(c, pair.second));
        level.clear();
        for (qsizetype i = 0; i < unresolved.size(); ++i)
            for (xcb_window_t child : children(c, trees[i]))
                if (!clientOf.contains(unresolved[i].first))
                    level.append({unresolved[i].first, child});
    }
    return clientOf;
}

}  // namespace

QList<X11WindowInfo> read(X11::WorkerConnection& connection)
{
    QList<X11WindowInfo> result;
    xcb_connection_t* c = connection.connection();
    if (!c)
        return result;
    std::lock_guard lock(connection.mutex());
    connection.internAtoms({"WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_PID", "_NET_WM_WINDOW_OPACITY",
                            "_SCREENSAVER_VERSION", "_NET_WM_NAME"});
    for (const char* name : knownNames)
        connection.internAtoms({name});
    QHash<X11::Atom, QByteArray> names;
    for (const char* name : knownNames)
        names.insert(connection.atom(name), QByteArray(name));

    const xcb_get_geometry_cookie_t rootGeometry = xcb_get_geometry(c, connection.root());
    QList<xcb_window_t> top = children(c, xcb_query_tree(c, connection.root()));
    QRect screen;
    if (const X11::Reply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, rootGeometry, nullptr)); root)
        screen = QRect(0, 0, root->width, root->height);
    std::reverse(top.begin(), top.end());  // the tree lists bottom first

    QList<xcb_get_window_attributes_cookie_t> attributeCookies;
    QList<xcb_get_geometry_cookie_t> geometryCookies;
    for (xcb_window_t window : top) {
        attributeCookies.append(xcb_get_window_attributes(c, window));
        geometryCookies.append(xcb_get_geometry(c, window));
    }
    QList<xcb_window_t> frames;
    QHash<xcb_window_t, QPair<QRect, bool>> frameInfo;
    for (qsizetype i = 0; i < top.size(); ++i) {
        const X11::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr));
        const X11::Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookies[i], nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const int border = geometry->border_width;
        const QRect bounds(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        // On screen only: window managers park helper windows outside the root.
        if (!screen.isEmpty() && !bounds.intersects(screen))
            continue;
        frames.append(top[i]);
        frameInfo.insert(top[i], {bounds, bool(attributes->override_redirect)});
    }

    const QHash<xcb_window_t, xcb_window_t> clientOf = findClients(c, frames, connection.atom("WM_STATE"));

    const bool resources = [&] {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_res_id);
        return extension && extension->present;
    }();
    struct Asked {
        xcb_get_property_cookie_t type, state, transient, pid, frameOpacity, clientOpacity, saver, name;
        xcb_res_query_client_ids_cookie_t ids;
    };
    QList<Asked> asked;
    for (xcb_window_t frame : frames) {
        const xcb_window_t client = clientOf.value(frame, frame);
        Asked a{};
        a.type = ask(c, client, connection.atom("_NET_WM_WINDOW_TYPE"));
        a.state = ask(c, client, connection.atom("_NET_WM_STATE"));
        a.transient = ask(c, client, XCB_ATOM_WM_TRANSIENT_FOR, 1);
        a.pid = ask(c, client, connection.atom("_NET_WM_PID"), 1);
        a.frameOpacity = ask(c, frame, connection.atom("_NET_WM_WINDOW_OPACITY"), 1);
        a.clientOpacity = ask(c, client, connection.atom("_NET_WM_WINDOW_OPACITY"), 1);
        a.saver = ask(c, frame, connection.atom("_SCREENSAVER_VERSION"), 0);
        a.name = ask(c, client, connection.atom("_NET_WM_NAME"), 256);
        if (resources) {
            const xcb_res_client_id_spec_t spec{client, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            a.ids = xcb_res_query_client_ids(c, 1, &spec);
        }
        asked.append(a);
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const Asked& a = asked[i];
        X11WindowInfo info;
        info.frame = frames[i];
        info.client = clientOf.value(frames[i], frames[i]);
        info.bounds = frameInfo.value(frames[i]).first;
        info.overrideRedirect = frameInfo.value(frames[i]).second;

        X11WindowLayer::Traits traits;
        traits.overrideRedirect = info.overrideRedirect;
        for (uint32_t atom : words(answer(c, a.type)))
            if (names.contains(atom))
                traits.types.append(names.value(atom));
        for (uint32_t atom : words(answer(c, a.state)))
            if (names.contains(atom))
                traits.states.append(names.value(atom));
        const QList<uint32_t> transient = words(answer(c, a.transient));
        traits.transient = !transient.isEmpty() && transient.first() != XCB_WINDOW_NONE;
        const QList<uint32_t> claimedPid = words(answer(c, a.pid));
        const QList<uint32_t> frameOpacity = words(answer(c, a.frameOpacity));
        const QList<uint32_t> clientOpacity = words(answer(c, a.clientOpacity));
        traits.screenSaver = bool(answer(c, a.saver));
        if (const auto name = answer(c, a.name); name && name->format == 8)
            info.name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                          xcb_get_property_value_length(name.get()));
        info.layer = X11WindowLayer::of(traits);
        const QList<uint32_t>& opacity = frameOpacity.isEmpty() ? clientOpacity : frameOpacity;
        if (!opacity.isEmpty())
            info.alpha = double(opacity.first()) / 0xffffffffu;

        if (resources) {
            const X11::Reply<xcb_res_query_client_ids_reply_t> ids(xcb_res_query_client_ids_reply(c, a.ids, nullptr));
            if (ids) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
                     xcb_res_client_id_value_next(&it)) {
                    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                        xcb_res_client_id_value_value_length(it.data) >= 1) {
                        info.pid = *xcb_res_client_id_value_value(it.data);
                        break;
                    }
                }
            }
        }
        if (info.pid == 0 && !claimedPid.isEmpty())
            info.pid = claimedPid.first();
        result.append(info);
    }
    return result;
}

std::optional<uint32_t> topLevelOf(X11::WorkerConnection& connection, uint32_t window)
{
    xcb_connection_t* c = connection.connection();
    if (!c)
        return std::nullopt;
    std::lock_guard lock(connection.mutex());
    for (int depth = 0; depth < 16; ++depth) {
        const X11::Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!reply)
            return std::nullopt;
        if (reply->parent == reply->root || reply->parent == XCB_WINDOW_NONE)
            return window;
        window = reply->parent;
    }
    return std::nullopt;
}

}  // namespace X11WindowList

}  // namespace Platform
