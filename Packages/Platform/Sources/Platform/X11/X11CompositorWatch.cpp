#include "Platform/X11/X11CompositorWatch.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/X11/X11SelectionNews.h"
#include "Platform/X11/X11Session.h"

#include <QCoreApplication>
#include <cstdlib>
#include <string>
#include <xcb/xfixes.h>

namespace Platform {

X11CompositorWatch& X11CompositorWatch::shared()
{
    // Lives as long as the program: the application owns it.
    static X11CompositorWatch* watch = new X11CompositorWatch;
    return *watch;
}

X11CompositorWatch::X11CompositorWatch() : QObject(QCoreApplication::instance())
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return;
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber))
        std::free(host);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    const xcb_intern_atom_cookie_t atom = xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data());
    X11Session::flush();
    MainThread::post(this, [this, atom] { watch(atom.sequence); });
}

X11CompositorWatch::~X11CompositorWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void X11CompositorWatch::watch(unsigned int atomRequest)
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return;
    // Asked a turn ago: the answer is normally in already.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, xcb_intern_atom_cookie_t{atomRequest}, nullptr);
    m_selection = atom ? atom->atom : 0;
    std::free(atom);
    if (!m_selection)
        return;
    // Qt has set XFixes up on its connection (it watches the clipboard with it).
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (extension && extension->present) {
        m_eventBase = extension->first_event;
        xcb_xfixes_select_selection_input(connection, X11Session::rootWindow(), m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    const unsigned int ownerRequest = xcb_get_selection_owner(connection, m_selection).sequence;
    X11Session::flush();
    MainThread::post(this, [this, ownerRequest] { readFirstAnswer(ownerRequest); });
}

void X11CompositorWatch::readFirstAnswer(unsigned int ownerRequest)
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner_cookie_t{ownerRequest}, nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    // A change reported meanwhile is newer than this answer.
    if (!m_running)
        set(owned);
}

void X11CompositorWatch::set(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged(running);
}

bool X11CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (const std::optional<bool> owned = X11::selectionOwnerNews(eventType, message, m_eventBase, m_selection))
        set(*owned);
    // Qt sees it too: it watches other selections.
    return false;
}

}  // namespace Platform
