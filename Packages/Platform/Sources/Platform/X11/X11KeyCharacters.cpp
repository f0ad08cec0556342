#include "Platform/X11/X11KeyCharacters.h"

#include "Platform/Input/KeyCodes.h"
#include "Platform/X11/X11Session.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace Platform::X11KeyCharacters {

std::optional<QString> fromKeysym(quint32 keysym)
{
    char32_t code = 0;
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        code = char32_t(keysym);
    else if ((keysym & 0xff000000u) == 0x01000000u)
        code = char32_t(keysym & 0x00ffffffu);
    if (code < 0x20 || code > 0x10ffff || (code >= 0x7f && code < 0xa0))
        return std::nullopt;
    return QString::fromUcs4(&code, 1);
}

std::optional<QString> text(quint32 virtualKeyCode, int level)
{
    xcb_connection_t* connection = X11Session::connection();
    const std::optional<int> evdev = KeyCodes::evdevCode(virtualKeyCode);
    if (!connection || !evdev)
        return std::nullopt;
    // A fresh table each time: a key press is rare, and the map may have changed.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return std::nullopt;
    const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(*evdev + 8), level);
    xcb_key_symbols_free(symbols);
    return fromKeysym(sym);
}

}  // namespace Platform::X11KeyCharacters
