#include "Platform/X11/X11WorkerConnection.h"

#include "Platform/X11/X11Reply.h"

#include <QList>
#include <string>
#include <xcb/xcb.h>

namespace Platform::X11 {

WorkerConnection::WorkerConnection(const char* display)
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    m_root = it.data->root;
    m_screenNumber = screen;
}

WorkerConnection::~WorkerConnection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

WorkerConnection& WorkerConnection::shared()
{
    // Never destroyed: worker threads may still use it while the process exits.
    static WorkerConnection* connection = new WorkerConnection;
    return *connection;
}

void WorkerConnection::internAtoms(std::initializer_list<std::string_view> names)
{
    if (!m_connection)
        return;
    QList<QPair<QByteArray, xcb_intern_atom_cookie_t>> asked;
    for (std::string_view name : names) {
        const QByteArray key(name.data(), qsizetype(name.size()));
        if (m_atoms.contains(key))
            continue;
        asked.append({key, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), key.constData())});
    }
    for (const auto& [key, cookie] : asked) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
        if (reply)
            m_atoms.insert(key, reply->atom);
    }
}

Atom WorkerConnection::atom(std::string_view name)
{
    const QByteArray key(name.data(), qsizetype(name.size()));
    if (const auto it = m_atoms.constFind(key); it != m_atoms.cend())
        return *it;
    internAtoms({name});
    return m_atoms.value(key, 0);
}

bool WorkerConnection::compositorRunning()
{
    if (!m_connection)
        return false;
    const Atom selection = atom("_NET_WM_CM_S" + std::to_string(m_screenNumber));
    if (selection == 0)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

}  // namespace Platform::X11
