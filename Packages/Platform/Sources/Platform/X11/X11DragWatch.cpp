#include "Platform/X11/X11DragWatch.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11SelectionNews.h"
#include "Platform/X11/X11Session.h"

#include <QCoreApplication>
#include <xcb/xfixes.h>

namespace Platform {

X11DragWatch::X11DragWatch(QObject* parent) : QObject(parent)
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return;
    // The version must be asked before any other XFixes request on a connection.
    X11::Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
    static constexpr char name[] = "XdndSelection";
    X11::Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    if (!version || !atom)
        return;
    m_selection = atom->atom;
    m_eventBase = extension->first_event;
    xcb_xfixes_select_selection_input(connection, X11Session::rootWindow(), m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    X11Session::flush();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11DragWatch::~X11DragWatch()
{
    if (!isAvailable())
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = X11Session::connection()) {
        xcb_xfixes_select_selection_input(connection, X11Session::rootWindow(), m_selection, 0);
        X11Session::flush();
    }
}

bool X11DragWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (const std::optional<bool> owned = X11::selectionOwnerNews(eventType, message, m_eventBase, m_selection))
        Q_EMIT dragOwnerChanged(*owned);
    // Qt sees it too: it may watch other selections.
    return false;
}

}  // namespace Platform
