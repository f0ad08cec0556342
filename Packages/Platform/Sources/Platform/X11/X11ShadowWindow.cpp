#include "Platform/X11/X11ShadowWindow.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11Window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace Platform {

namespace {

// The 32-bit visual of Qt's screen and a colormap for it, made once.
struct ArgbVisual {
    uint32_t visual = 0;
    uint32_t colormap = 0;
    uint32_t gc = 0;
};

xcb_screen_t* screenOf(xcb_connection_t* connection, uint32_t root)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        if (it.data->root == root)
            return it.data;
    return nullptr;
}

ArgbVisual* argbVisual(xcb_connection_t* connection, uint32_t root)
{
    static ArgbVisual made;
    static bool looked = false;
    if (!looked) {
        looked = true;
        xcb_screen_t* screen = screenOf(connection, root);
        for (auto depths = screen ? xcb_screen_allowed_depths_iterator(screen) : xcb_depth_iterator_t{};
             screen && depths.rem && !made.visual; xcb_depth_next(&depths)) {
            if (depths.data->depth != 32)
                continue;
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
                if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                    made.visual = visuals.data->visual_id;
                    break;
                }
        }
        if (made.visual) {
            made.colormap = xcb_generate_id(connection);
            xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, made.colormap, root, made.visual);
        }
    }
    return made.visual ? &made : nullptr;
}

// Which window each shadow follows and where that window sits in the stack.
// One filter for every shadow: one each would put every X event of a large
// board through hundreds of them.
class Followed final : public QAbstractNativeEventFilter {
public:
    static Followed& instance()
    {
        static Followed* made = [] {
            auto* filter = new Followed;
            if (QCoreApplication* app = QCoreApplication::instance())
                app->installNativeEventFilter(filter);
            return filter;
        }();
        return *made;
    }

    void follow(uint32_t client)
    {
        if (!m_frames.contains(client))
            m_frames.insert(client, 0);
    }
    void unfollow(uint32_t client)
    {
        m_clientOfFrame.remove(m_frames.value(client));
        m_frames.remove(client);
        remove(client);
    }
    void add(uint32_t client, X11ShadowWindow* shadow)
    {
        follow(client);
        m_shadows.insert(client, shadow);
        watchTheStack();
    }
    // The windows a shadow is made of.
    void learn(uint32_t window, X11ShadowWindow* shadow) { m_byId.insert(window, shadow); }
    void forget(uint32_t window) { m_byId.remove(window); }
    void remove(uint32_t client, const X11ShadowWindow* only = nullptr)
    {
        X11ShadowWindow* shadow = m_shadows.value(client);
        if (!shadow || (only && shadow != only))
            return;
        m_shadows.remove(client);
        m_byId.removeIf([shadow](const auto& entry) { return entry.value() == shadow; });
    }

    // What a shadow is stacked below: the window manager's frame, else the
    // window itself (no manager, or one that does not reparent).
    uint32_t stackSibling(uint32_t client) const
    {
        const uint32_t frame = m_frames.value(client);
        return frame && frame != X11Session::rootWindow() ? frame : client;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (auto it = m_frames.find(reparent->window); it != m_frames.end()) {
                m_clientOfFrame.remove(*it);
                *it = reparent->parent;
                if (reparent->parent != X11Session::rootWindow())
                    m_clientOfFrame.insert(reparent->parent, reparent->window);
                if (X11ShadowWindow* shadow = m_shadows.value(reparent->window))
                    shadow->restack();
            }
            return onlyThroughTheRoot(reparent->event, reparent->window);
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            stackChanged(configure->window, configure->above_sibling);
            return onlyThroughTheRoot(configure->event, configure->window);
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            stackChanged(map->window, XCB_WINDOW_NONE);
            return onlyThroughTheRoot(map->event, map->window);
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
            return onlyThroughTheRoot(unmap->event, unmap->window);
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            return onlyThroughTheRoot(destroy->event, destroy->window);
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto* gravity = reinterpret_cast<const xcb_gravity_notify_event_t*>(event);
            return onlyThroughTheRoot(gravity->event, gravity->window);
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto* circulate = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
            return onlyThroughTheRoot(circulate->event, circulate->window);
        }
        case XCB_CREATE_NOTIFY:
            return onlyThroughTheRoot(reinterpret_cast<const xcb_create_notify_event_t*>(event)->parent,
                                      XCB_WINDOW_NONE);
        case XCB_CLIENT_MESSAGE:
            // Requests to the window manager are sent to the root, so watching
            // the root brings them here too (Qt would warn of each).
            return m_rootWatched &&
                   m_requestsToTheManager.contains(reinterpret_cast<const xcb_client_message_event_t*>(event)->type);
        default: return false;
        }
    }

private:
    // Whether the event reached the program only because the root's children
    // are watched here: it stops here. Qt takes any configure event of the
    // root for a change of the screens and reads them all again (dozens of
    // round trips), and wants none of the others.
    bool onlyThroughTheRoot(uint32_t eventWindow, uint32_t window) const
    {
        const uint32_t root = X11Session::rootWindow();
        return m_rootWatched && eventWindow == root && window != root;
    }

    // `window` was configured or mapped, now directly above `below`.
    void stackChanged(uint32_t window, uint32_t below)
    {
        // Our own restacking reports back: nothing to do.
        if (m_shadows.isEmpty() || m_byId.contains(window))
            return;
        // The followed window moved in the stack ...
        const uint32_t client = m_clientOfFrame.value(window, window);
        if (X11ShadowWindow* shadow = m_shadows.value(client); shadow && shadow->isShown())
            shadow->restack();
        // ... or another window came between it and its shadow.
        if (X11ShadowWindow* shadow = m_byId.value(below); shadow && shadow->isShown())
            shadow->restack();
    }

    // Stacking changes of other windows come to the root's SubstructureNotify;
    // Qt has its own mask on the root, read once (a turn later) and widened.
    void watchTheStack()
    {
        xcb_connection_t* connection = X11Session::connection();
        if (m_rootWatched || !connection)
            return;
        m_rootWatched = true;
        const uint32_t root = X11Session::rootWindow();
        // Asked together, read a turn later: one round trip, once.
        const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, root);
        std::vector<xcb_intern_atom_cookie_t> atoms;
        for (const std::string_view name :
             {"_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_ACTIVE_WINDOW", "_NET_CLOSE_WINDOW",
              "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_MOVERESIZE", "_NET_MOVERESIZE_WINDOW", "_NET_RESTACK_WINDOW",
              "_NET_SHOWING_DESKTOP", "_NET_CURRENT_DESKTOP", "_KDE_WM_CHANGE_STATE", "WM_CHANGE_STATE"})
            atoms.push_back(xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data()));
        X11Session::flush();
        MainThread::post([this, cookie, atoms, root] {
            xcb_connection_t* connection = X11Session::connection();
            if (!connection)
                return;
            for (const xcb_intern_atom_cookie_t atom : atoms)
                if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, atom, nullptr)) {
                    m_requestsToTheManager.insert(reply->atom);
                    std::free(reply);
                }
            xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection, cookie, nullptr);
            if (!reply)
                return;
            const uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            std::free(reply);
            xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
            X11Session::flush();
        });
    }

    // Followed window → its parent (0 until the reparenting was seen).
    QHash<uint32_t, uint32_t> m_frames;
    QHash<uint32_t, uint32_t> m_clientOfFrame;
    QHash<uint32_t, X11ShadowWindow*> m_shadows;
    // Shadows by their own windows.
    QHash<uint32_t, X11ShadowWindow*> m_byId;
    bool m_rootWatched = false;
    QSet<uint32_t> m_requestsToTheManager;
};

uint32_t nativeIdOf(const QWindow& window)
{
    return window.handle() ? uint32_t(window.winId()) : 0;
}

}  // namespace

uint32_t X11ShadowWindow::follow(const QWindow& window)
{
    const uint32_t id = X11Session::connection() ? nativeIdOf(window) : 0;
    if (id)
        Followed::instance().follow(id);
    return id;
}

void X11ShadowWindow::unfollow(uint32_t nativeWindow)
{
    if (nativeWindow && X11Session::connection())
        Followed::instance().unfollow(nativeWindow);
}

std::unique_ptr<X11ShadowWindow> X11ShadowWindow::create(const QWindow& window)
{
    xcb_connection_t* connection = X11Session::connection();
    const uint32_t client = nativeIdOf(window);
    if (!connection || !client || !argbVisual(connection, X11Session::rootWindow()))
        return nullptr;
    auto shadow = std::unique_ptr<X11ShadowWindow>(new X11ShadowWindow(client));
    Followed::instance().add(client, shadow.get());
    return shadow;
}

X11ShadowWindow::X11ShadowWindow(uint32_t client) : m_client(client) {}

X11ShadowWindow::~X11ShadowWindow()
{
    Followed::instance().remove(m_client, this);
    if (xcb_connection_t* connection = X11Session::connection()) {
        for (const Piece& piece : m_pieces)
            xcb_destroy_window(connection, piece.id);
        X11Session::flush();
    }
}

bool X11ShadowWindow::contains(uint32_t window) const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [&](const Piece& p) { return p.id == window; });
}

QList<QRect> X11ShadowWindow::pieces(const QSize& picture, const QRect& clear)
{
    const QRect whole(QPoint(0, 0), picture);
    const QRect hole = clear.intersected(whole);
    if (hole.isEmpty())
        return {whole};
    QList<QRect> out;
    // Above and below the hole across the whole width, then beside it.
    for (const QRect& r : {QRect(0, 0, whole.width(), hole.top()),
                           QRect(0, hole.bottom() + 1, whole.width(), whole.bottom() - hole.bottom()),
                           QRect(0, hole.top(), hole.left(), hole.height()),
                           QRect(hole.right() + 1, hole.top(), whole.right() - hole.right(), hole.height())})
        if (!r.isEmpty())
            out.append(r);
    return out;
}

uint32_t X11ShadowWindow::makeWindow()
{
    xcb_connection_t* connection = X11Session::connection();
    const uint32_t root = X11Session::rootWindow();
    const ArgbVisual* visual = argbVisual(connection, root);
    const uint32_t id = xcb_generate_id(connection);
    // In value order: background pixel, border pixel, override-redirect, colormap.
    const uint32_t values[] = {0, 0, 1, visual->colormap};
    xcb_create_window(connection, 32, id, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual->visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
    static constexpr char name[] = "stikto shadow";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1,
                        name);
    X11::Window(id).setInputRegion(QList<QRect>{});
    if (m_opacity < 1)
        X11::Window(id).setOpacity(m_opacity);
    return id;
}

void X11ShadowWindow::setPicture(const QImage& picture, const QMargins& margins, const QRect& clear,
                                 const QRect& around)
{
    xcb_connection_t* connection = X11Session::connection();
    ArgbVisual* visual = connection ? argbVisual(connection, X11Session::rootWindow()) : nullptr;
    if (!visual || picture.isNull())
        return;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QList<QRect> rects = pieces(argb.size(), clear);
    // As many windows as pieces: a new size may need another split.
    while (m_pieces.size() > size_t(rects.size())) {
        xcb_destroy_window(connection, m_pieces.back().id);
        Followed::instance().forget(m_pieces.back().id);
        m_pieces.pop_back();
    }
    while (m_pieces.size() < size_t(rects.size())) {
        m_pieces.push_back({makeWindow(), {}});
        Followed::instance().learn(m_pieces.back().id, this);
        if (m_shown)
            xcb_map_window(connection, m_pieces.back().id);
    }
    const size_t limit = std::min<size_t>(size_t(xcb_get_maximum_request_length(connection)) * 4 - 64, 1u << 22);
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const QRect r = rects[qsizetype(i)];
        m_pieces[i].rect = r;
        const uint32_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, 32, pixmap, m_pieces[i].id, uint16_t(r.width()), uint16_t(r.height()));
        if (!visual->gc) {
            visual->gc = xcb_generate_id(connection);
            xcb_create_gc(connection, visual->gc, pixmap, 0, nullptr);
        }
        // In pieces the server takes in one request each.
        const size_t rowBytes = size_t(r.width()) * 4;
        const int rowsAtOnce = std::max(1, int(limit / rowBytes));
        for (int y = 0; y < r.height(); y += rowsAtOnce) {
            const int rows = std::min(rowsAtOnce, r.height() - y);
            const QImage part = argb.copy(r.x(), r.y() + y, r.width(), rows);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, visual->gc, uint16_t(r.width()),
                          uint16_t(rows), 0, int16_t(y), 0, 32, uint32_t(part.sizeInBytes()), part.constBits());
        }
        // The window keeps the pixmap as its background: ours can go.
        xcb_change_window_attributes(connection, m_pieces[i].id, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_free_pixmap(connection, pixmap);
        xcb_clear_area(connection, 0, m_pieces[i].id, 0, 0, 0, 0);
    }
    m_margins = margins;
    m_geometry = QRect();
    place(around);
    configure(true);
    X11Session::flush();
}

void X11ShadowWindow::place(const QRect& around)
{
    const QRect geometry = around.marginsAdded(m_margins);
    if (geometry == m_geometry || geometry.isEmpty())
        return;
    m_geometry = geometry;
    configure(false);
}

void X11ShadowWindow::setOpacity(double opacity)
{
    m_opacity = opacity;
    for (const Piece& piece : m_pieces)
        X11::Window(piece.id).setOpacity(opacity);
}

void X11ShadowWindow::show()
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection || m_shown)
        return;
    m_shown = true;
    // Below the window before they are mapped, so they never show over it.
    configure(true);
    for (const Piece& piece : m_pieces)
        xcb_map_window(connection, piece.id);
    X11Session::flush();
}

void X11ShadowWindow::hide()
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection || !m_shown)
        return;
    m_shown = false;
    for (const Piece& piece : m_pieces)
        xcb_unmap_window(connection, piece.id);
    X11Session::flush();
}

void X11ShadowWindow::restack()
{
    configure(true);
    X11Session::flush();
}

void X11ShadowWindow::configure(bool stack)
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return;
    for (const Piece& piece : m_pieces) {
        uint16_t mask = 0;
        uint32_t values[6];
        int n = 0;
        if (!m_geometry.isEmpty() && !piece.rect.isEmpty()) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
            values[n++] = uint32_t(int32_t(m_geometry.x() + piece.rect.x()));
            values[n++] = uint32_t(int32_t(m_geometry.y() + piece.rect.y()));
            values[n++] = uint32_t(std::clamp(piece.rect.width(), 1, 32767));
            values[n++] = uint32_t(std::clamp(piece.rect.height(), 1, 32767));
        }
        if (stack) {
            mask |= XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
            values[n++] = Followed::instance().stackSibling(m_client);
            values[n++] = XCB_STACK_MODE_BELOW;
        }
        if (!mask)
            continue;
        // The frame may be gone by now (BadMatch): that error is dropped here,
        // not logged by Qt; the next stacking change places the shadow again.
        xcb_discard_reply(connection, xcb_configure_window_checked(connection, piece.id, mask, values).sequence);
    }
}

}  // namespace Platform
