#include "Platform/X11/X11SelectionReader.h"

#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Reply.h"

#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <poll.h>
#include <string>
#include <xcb/xcb.h>

namespace Platform::X11SelectionReader {

namespace {

using Clock = std::chrono::steady_clock;

// Not through X11::atom, which looks at Qt's connection (main thread only).
X11::Atom intern(xcb_connection_t* connection, const std::string& name)
{
    const X11::Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data()), nullptr));
    return reply ? reply->atom : X11::Atom(XCB_ATOM_NONE);
}

// One connection with a window of its own to receive the transfers on.
class Transfer {
public:
    explicit Transfer(Clock::time_point deadline) : m_deadline(deadline)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (!m_connection || xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem)
            return;
        m_window = xcb_generate_id(m_connection);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, it.data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        m_property = intern(m_connection, "_STIKTO_SELECTION_TRANSFER");
        m_incr = intern(m_connection, "INCR");
        m_ready = m_property != 0;
    }
    ~Transfer()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool isReady() const { return m_ready; }
    xcb_connection_t* connection() const { return m_connection; }

    // The target's data, at most `limit` + 1 bytes of it; nothing when the owner
    // refused or the time ran out. `whole` tells whether nothing was left unread.
    std::optional<QByteArray> convert(X11::Atom selection, X11::Atom target, qint64 limit, bool& whole)
    {
        whole = false;
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_convert_selection(m_connection, m_window, selection, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        X11::Event notify = waitFor([&](const xcb_generic_event_t* event) {
            return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == m_window;
        });
        if (!notify)
            return std::nullopt;
        const auto* answer = reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get());
        if (answer->property == XCB_NONE)
            return std::nullopt;
        X11::Atom type = 0;
        bool left = false;
        QByteArray data = readProperty(limit + 1, type, left);
        if (type != m_incr) {
            xcb_delete_property(m_connection, m_window, m_property);
            xcb_flush(m_connection);
            whole = !left && data.size() <= limit;
            return data;
        }
        return readIncrementally(limit, whole);
    }

private:
    // Chunks follow, each announced by a new value of the property; deleting
    // it asks for the next, and an empty chunk ends the transfer.
    std::optional<QByteArray> readIncrementally(qint64 limit, bool& whole)
    {
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        QByteArray data;
        for (;;) {
            X11::Event event = waitFor([&](const xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return p->window == m_window && p->atom == m_property && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event)
                return std::nullopt;
            X11::Atom type = 0;
            bool left = false;
            const QByteArray chunk = readProperty(limit + 1 - data.size(), type, left);
            if (chunk.isEmpty() && !left) {
                xcb_delete_property(m_connection, m_window, m_property);
                xcb_flush(m_connection);
                whole = true;
                return data;
            }
            data += chunk;
            if (left || data.size() > limit) {
                // Enough: the owner is left waiting for a deletion that never
                // comes, and gives up on its own.
                data.truncate(limit + 1);
                return data;
            }
            xcb_delete_property(m_connection, m_window, m_property);
            xcb_flush(m_connection);
        }
    }

    // At most `maximumBytes` of the property; `left` when more was there.
    QByteArray readProperty(qint64 maximumBytes, X11::Atom& type, bool& left)
    {
        const uint32_t words = uint32_t(std::clamp<qint64>((maximumBytes + 3) / 4, 0, 0x3fffffff));
        X11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, false, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
        if (!reply)
            return {};
        type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        const qint64 kept = std::min<qint64>(length, maximumBytes);
        left = reply->bytes_after > 0 || length > kept;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), qsizetype(kept));
    }

    // The first event that matches, waiting no longer than the deadline.
    template <typename Match>
    X11::Event waitFor(Match match)
    {
        for (;;) {
            while (X11::Event event{xcb_poll_for_event(m_connection)}) {
                if (match(event.get()))
                    return event;
            }
            if (xcb_connection_has_error(m_connection))
                return nullptr;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
            if (left <= 0)
                return nullptr;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&descriptor, 1, int(std::min<long long>(left, 1000)));
        }
    }

    Clock::time_point m_deadline;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_window = 0;
    X11::Atom m_property = 0;
    X11::Atom m_incr = 0;
    bool m_ready = false;
};

QString atomName(xcb_connection_t* connection, X11::Atom atom)
{
    X11::Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// The selection protocol's own targets and X's text encodings (TARGETS,
// TIMESTAMP, STRING, COMPOUND_TEXT ...): upper case, digits and underscores.
bool isProtocolName(const QString& name)
{
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; });
}

bool isText(const QString& type)
{
    return type.startsWith(QLatin1String("text/"));
}

}  // namespace

std::optional<Result> read(const QString& selection, const Limits& limits)
{
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(qint64(std::max(0.0, limits.timeoutSeconds) * 1000));
    Transfer transfer(deadline);
    if (!transfer.isReady())
        return std::nullopt;
    xcb_connection_t* connection = transfer.connection();
    const X11::Atom selectionAtom = intern(connection, selection.toStdString());
    Result result;
    bool whole = false;
    const std::optional<QByteArray> targets =
        transfer.convert(selectionAtom, intern(connection, "TARGETS"), 4 * 4096, whole);
    if (!targets)
        return result;

    // The owner's targets by name, and what each is read as.
    QList<std::pair<X11::Atom, QString>> wanted;
    X11::Atom utf8 = 0;
    bool namesPlainText = false;
    const auto* atoms = reinterpret_cast<const X11::Atom*>(targets->constData());
    for (qsizetype i = 0; i < targets->size() / qsizetype(sizeof(X11::Atom)); ++i) {
        const QString name = atomName(connection, atoms[i]);
        if (name == QLatin1String("UTF8_STRING"))
            utf8 = atoms[i];
        else if (!isProtocolName(name) && !name.startsWith(QLatin1String("application/x-qt-")))
            wanted.append({atoms[i], name});
        namesPlainText =
            namesPlainText || name == QLatin1String("text/plain") || name.startsWith(QLatin1String("text/plain;"));
    }
    if (utf8 && !namesPlainText)
        wanted.append({utf8, QStringLiteral("text/plain")});

    QMimeData content;
    qint64 total = 0;
    for (const auto& [target, type] : wanted) {
        const qint64 limit = std::min(isText(type) ? limits.textBytes : limits.otherBytes, limits.totalBytes - total);
        if (limit < 0) {
            result.notes.append(
                QStringLiteral("%1 left out: the offer passed %2 bytes in all").arg(type).arg(limits.totalBytes));
            continue;
        }
        const std::optional<QByteArray> data = transfer.convert(selectionAtom, target, limit, whole);
        if (!data)
            continue;
        if (!whole && !isText(type)) {
            result.notes.append(QStringLiteral("%1 left out: longer than %2 bytes").arg(type).arg(limit));
            continue;
        }
        if (!whole)
            result.notes.append(QStringLiteral("%1 read up to %2 bytes").arg(type).arg(data->size()));
        total += data->size();
        content.setData(type, *data);
    }
    result.representations = Pasteboard::representationsOf(content);
    return result;
}

}  // namespace Platform::X11SelectionReader
