#pragma once
// The character a key gives at a shift level of the current keyboard map
// (level 0: the key alone, level 1: with Shift), read from the X server's map
// through xcb-keysyms: "a" and "A", "1" and "!". Nothing for keys that give no
// printable character (arrows, function keys) and away from X11. Main thread.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace Platform::X11KeyCharacters {

std::optional<QString> text(quint32 virtualKeyCode, int level);

// The printable character of a key symbol: Latin-1 and the Unicode range.
std::optional<QString> fromKeysym(quint32 keysym);

}  // namespace Platform::X11KeyCharacters
