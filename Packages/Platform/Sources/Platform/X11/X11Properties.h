#pragma once
// Reading and writing window properties in the forms the desktop uses:
// CARDINAL and ATOM and WINDOW lists (format 32), UTF8_STRING and STRING text
// (format 8; STRING is ISO Latin-1 as ICCCM has it). A reader answers nothing
// (nullopt or an empty list) when the property is missing, has another type or
// format, or there is no connection; a writer without a connection does nothing.
// Writes are queued on the connection: call X11Session::flush() when the server
// must see them before the event loop runs again. Main thread only.
#include "Platform/X11/X11Atoms.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform::X11 {

using WindowId = uint32_t;

// A property's raw value: its type, format (8, 16 or 32) and bytes.
struct PropertyValue {
    Atom type = 0;
    int format = 0;
    QByteArray bytes;
};

// Any type, at most `maximumBytes` of it (the rest is left unread).
std::optional<PropertyValue> readProperty(xcb_connection_t* connection, WindowId window, Atom property,
                                          int maximumBytes = 1 << 20);

QList<uint32_t> readCardinals(xcb_connection_t* connection, WindowId window, Atom property);
// The first CARDINAL of the property.
std::optional<uint32_t> readCardinal(xcb_connection_t* connection, WindowId window, Atom property);
QList<Atom> readAtoms(xcb_connection_t* connection, WindowId window, Atom property);
// The first WINDOW of the property; None (0) is answered as it stands.
std::optional<WindowId> readWindow(xcb_connection_t* connection, WindowId window, Atom property);
// UTF8_STRING or STRING text up to its first NUL.
std::optional<QString> readText(xcb_connection_t* connection, WindowId window, Atom property);
// NUL-separated UTF8_STRING or STRING texts (WM_CLASS, _NET_DESKTOP_NAMES ...).
QStringList readTextList(xcb_connection_t* connection, WindowId window, Atom property);

void writeCardinals(xcb_connection_t* connection, WindowId window, Atom property, const QList<uint32_t>& values);
void writeAtoms(xcb_connection_t* connection, WindowId window, Atom property, const QList<Atom>& values);
void writeWindow(xcb_connection_t* connection, WindowId window, Atom property, WindowId value);
void writeUtf8String(xcb_connection_t* connection, WindowId window, Atom property, const QString& text);
// Characters outside Latin-1 become '?'.
void writeString(xcb_connection_t* connection, WindowId window, Atom property, const QString& text);
void deleteProperty(xcb_connection_t* connection, WindowId window, Atom property);

// A PropertyNotify among the native events a Qt event filter sees (its event
// type and message): the window and the property that changed. Nothing for any
// other event.
struct PropertyChange {
    WindowId window = 0;
    Atom property = 0;
};
std::optional<PropertyChange> propertyChange(const QByteArray& eventType, const void* message);

}  // namespace Platform::X11
