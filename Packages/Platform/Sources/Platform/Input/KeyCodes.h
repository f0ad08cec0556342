#pragma once
// The key codes and modifier flags that stored shortcuts use: the virtual key
// codes of the ANSI keyboard layout (0 is A, 9 is V, 36 is Return ...) and the
// device-independent modifier flags, translated to and from the physical keys
// of a Linux keyboard (evdev codes; an X key code is the evdev code plus 8).
//
// Modifiers map physically: Control is Ctrl, Option is Alt, Shift is Shift and
// Command is the Super (logo) key.
#include <QtGlobal>
#include <optional>

namespace Platform {

// Device-independent modifier flags of a keyboard event.
namespace ModifierFlag {
constexpr quint64 capsLock = 0x10000;
constexpr quint64 shift = 0x20000;
constexpr quint64 control = 0x40000;
constexpr quint64 option = 0x80000;
constexpr quint64 command = 0x100000;
constexpr quint64 numericPad = 0x200000;
constexpr quint64 function = 0x800000;
// The four flags that make up a shortcut.
constexpr quint64 shortcutMask = shift | control | option | command;
}  // namespace ModifierFlag

namespace KeyCodes {

// Virtual key codes used by name in code.
constexpr quint32 escape = 53;
constexpr quint32 rightCommand = 54;
constexpr quint32 command = 55;
constexpr quint32 shift = 56;
constexpr quint32 capsLock = 57;
constexpr quint32 option = 58;
constexpr quint32 control = 59;
constexpr quint32 rightShift = 60;
constexpr quint32 rightOption = 61;
constexpr quint32 rightControl = 62;
constexpr quint32 function = 63;
// A key that has no virtual key code (media keys, for instance).
constexpr quint32 unknown = 0xFFFF;

// The physical key of a virtual key code and back; nothing for keys the other
// side does not have (the Function key, for instance).
std::optional<int> evdevCode(quint32 virtualKeyCode);
std::optional<quint32> virtualKeyCode(int evdevCode);

// From a Qt key (Qt::Key) when no physical key code is known, as with events
// that were made by a program. Letters and digits map to the keys that carry
// them on the ANSI layout.
std::optional<quint32> virtualKeyCodeForQtKey(int qtKey);

// True for the codes of the modifier keys themselves (54 to 63).
constexpr bool isModifierKey(quint32 virtualKeyCode)
{
    return virtualKeyCode >= 54 && virtualKeyCode <= 63;
}

// The flag that a modifier key's code stands for (nothing for other keys and for
// Caps Lock, which toggles rather than holds).
std::optional<quint64> heldFlag(quint32 virtualKeyCode);

}  // namespace KeyCodes
}  // namespace Platform
