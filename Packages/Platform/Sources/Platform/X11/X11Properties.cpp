#include "Platform/X11/X11Properties.h"

#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cstring>
#include <xcb/xcb.h>

namespace Platform::X11 {

namespace {

QList<uint32_t> words(const std::optional<PropertyValue>& value, Atom type)
{
    QList<uint32_t> result;
    if (!value || value->type != type || value->format != 32)
        return result;
    const qsizetype count = value->bytes.size() / 4;
    // An empty list has no buffer to copy into (memcpy must not see its null).
    if (count == 0)
        return result;
    result.resize(count);
    std::memcpy(result.data(), value->bytes.constData(), size_t(count) * 4);
    return result;
}

bool isText(xcb_connection_t* connection, const PropertyValue& value)
{
    return value.format == 8 && (value.type == XCB_ATOM_STRING || value.type == atom(connection, "UTF8_STRING"));
}

QString decode(Atom type, const QByteArray& bytes)
{
    return type == XCB_ATOM_STRING ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

void write(xcb_connection_t* connection, WindowId window, Atom property, Atom type, int format, const void* data,
           qsizetype count)
{
    if (!connection || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, uint8_t(format), uint32_t(count),
                        data);
}

}  // namespace

std::optional<PropertyValue> readProperty(xcb_connection_t* connection, WindowId window, Atom property,
                                          int maximumBytes)
{
    if (!connection || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE || maximumBytes <= 0)
        return std::nullopt;
    // The length is counted in 32-bit units.
    const uint32_t units = uint32_t((maximumBytes + 3) / 4);
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, units),
                               nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    PropertyValue value;
    value.type = reply->type;
    value.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    value.bytes =
        QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), std::min(length, maximumBytes));
    return value;
}

QList<uint32_t> readCardinals(xcb_connection_t* connection, WindowId window, Atom property)
{
    return words(readProperty(connection, window, property), XCB_ATOM_CARDINAL);
}

std::optional<uint32_t> readCardinal(xcb_connection_t* connection, WindowId window, Atom property)
{
    const QList<uint32_t> values = words(readProperty(connection, window, property, 4), XCB_ATOM_CARDINAL);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

QList<Atom> readAtoms(xcb_connection_t* connection, WindowId window, Atom property)
{
    return words(readProperty(connection, window, property), XCB_ATOM_ATOM);
}

std::optional<WindowId> readWindow(xcb_connection_t* connection, WindowId window, Atom property)
{
    const QList<uint32_t> values = words(readProperty(connection, window, property, 4), XCB_ATOM_WINDOW);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

std::optional<QString> readText(xcb_connection_t* connection, WindowId window, Atom property)
{
    const std::optional<PropertyValue> value = readProperty(connection, window, property);
    if (!value || !isText(connection, *value))
        return std::nullopt;
    const qsizetype end = value->bytes.indexOf('\0');
    return decode(value->type, end < 0 ? value->bytes : value->bytes.left(end));
}

QStringList readTextList(xcb_connection_t* connection, WindowId window, Atom property)
{
    const std::optional<PropertyValue> value = readProperty(connection, window, property);
    if (!value || !isText(connection, *value))
        return {};
    QList<QByteArray> parts = value->bytes.split('\0');
    // Each text ends with a NUL, so the split leaves an empty tail.
    if (value->bytes.endsWith('\0'))
        parts.removeLast();
    QStringList texts;
    for (const QByteArray& part : parts)
        texts << decode(value->type, part);
    return texts;
}

void writeCardinals(xcb_connection_t* connection, WindowId window, Atom property, const QList<uint32_t>& values)
{
    write(connection, window, property, XCB_ATOM_CARDINAL, 32, values.constData(), values.size());
}

void writeAtoms(xcb_connection_t* connection, WindowId window, Atom property, const QList<Atom>& values)
{
    write(connection, window, property, XCB_ATOM_ATOM, 32, values.constData(), values.size());
}

void writeWindow(xcb_connection_t* connection, WindowId window, Atom property, WindowId value)
{
    write(connection, window, property, XCB_ATOM_WINDOW, 32, &value, 1);
}

void writeUtf8String(xcb_connection_t* connection, WindowId window, Atom property, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    write(connection, window, property, atom(connection, "UTF8_STRING"), 8, bytes.constData(), bytes.size());
}

void writeString(xcb_connection_t* connection, WindowId window, Atom property, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    write(connection, window, property, XCB_ATOM_STRING, 8, bytes.constData(), bytes.size());
}

void deleteProperty(xcb_connection_t* connection, WindowId window, Atom property)
{
    if (connection && window != XCB_WINDOW_NONE && property != XCB_ATOM_NONE)
        xcb_delete_property(connection, window, property);
}

std::optional<PropertyChange> propertyChange(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return std::nullopt;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    return PropertyChange{.window = notify->window, .property = notify->atom};
}

}  // namespace Platform::X11
