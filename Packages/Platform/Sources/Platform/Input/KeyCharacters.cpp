#include "Platform/Input/KeyCharacters.h"

#include "Platform/Input/KeyCodes.h"
#include "Platform/X11/X11Session.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace Platform::KeyCharacters {

namespace {

// Latin-1 keysyms are their code points; others carry theirs above 0x01000000.
QString textOf(xcb_keysym_t sym)
{
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
        return QString(QChar(char16_t(sym)));
    if (sym >= 0x01000100 && sym <= 0x0110ffff) {
        const char32_t code = char32_t(sym - 0x01000000);
        return QString::fromUcs4(&code, 1);
    }
    return {};
}

QString ansi(quint32 code)
{
    static const char* const rows[] = {"a", "s", "d", "f",  "h", "g", "z", "x", "c", "v", "",  "b", "q",
                                       "w", "e", "r", "y",  "t", "1", "2", "3", "4", "6", "5", "=", "9",
                                       "7", "-", "8", "0",  "]", "o", "u", "[", "i", "p", "",  "l", "j",
                                       "'", "k", ";", "\\", ",", "/", "n", "m", ".", "",  " ", "`"};
    return code < std::size(rows) ? QString::fromLatin1(rows[code]) : QString();
}

}  // namespace

QString baseLevel(quint32 virtualKeyCode)
{
    xcb_connection_t* connection = X11Session::connection();
    const std::optional<int> evdev = KeyCodes::evdevCode(virtualKeyCode);
    if (!connection || !evdev)
        return ansi(virtualKeyCode);
    // Read afresh for each key: programs that type (xdotool) remap keys as they go.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return ansi(virtualKeyCode);
    const QString text = textOf(xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(*evdev + 8), 0));
    xcb_key_symbols_free(symbols);
    return text;
}

}  // namespace Platform::KeyCharacters
