#include "Platform/X11/X11Atoms.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <QByteArray>
#include <QHash>
#include <xcb/xcb.h>

namespace Platform::X11 {

namespace {

Atom intern(xcb_connection_t* connection, std::string_view name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data()), nullptr));
    return reply ? reply->atom : Atom(XCB_ATOM_NONE);
}

}  // namespace

Atom atom(std::string_view name)
{
    return atom(X11Session::connection(), name);
}

Atom atom(xcb_connection_t* connection, std::string_view name)
{
    if (!connection || name.empty() || name.size() > 0xffff)
        return XCB_ATOM_NONE;
    if (connection != X11Session::connection())
        return intern(connection, name);
    static QHash<QByteArray, Atom> known;
    const QByteArray key(name.data(), qsizetype(name.size()));
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    const Atom value = intern(connection, name);
    if (value != XCB_ATOM_NONE)
        known.insert(key, value);
    return value;
}

}  // namespace Platform::X11
