#include "Platform/Input/KeyCharacters.h"

#include "Platform/Input/KeyCodes.h"
#include "Platform/X11/X11KeyCharacters.h"
#include "Platform/X11/X11Session.h"

#include <iterator>

namespace Platform::KeyCharacters {

namespace {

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
    if (!X11Session::connection() || !KeyCodes::evdevCode(virtualKeyCode))
        return ansi(virtualKeyCode);
    return X11KeyCharacters::text(virtualKeyCode, 0).value_or(QString());
}

}  // namespace Platform::KeyCharacters
