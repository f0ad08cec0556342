#pragma once
// The characters a key gives at its base level, whatever modifiers are held
// ("e" for the E key with Shift too, "1" for the 1 key): on X11 its first
// keysym under the current keyboard mapping, elsewhere the ANSI layout's.
// Empty for keys that give no character. Main thread only.
#include <QString>
#include <QtGlobal>

namespace Platform::KeyCharacters {

QString baseLevel(quint32 virtualKeyCode);

}  // namespace Platform::KeyCharacters
