#pragma once
// The program's modifier keys inside its own windows, as Qt reports them:
// Command is Ctrl, Option is Alt, Control is the Meta (logo) key, Shift is
// Shift. Every key and wheel handler asks here rather than naming Qt's
// modifiers itself, so that the mapping lives in one place. (Global hot keys map
// physically instead, Input/KeyCodes.h.)
#include <Qt>

namespace Platform::CommandKey {

inline constexpr Qt::KeyboardModifier command = Qt::ControlModifier;
inline constexpr Qt::KeyboardModifier option = Qt::AltModifier;
inline constexpr Qt::KeyboardModifier control = Qt::MetaModifier;
inline constexpr Qt::KeyboardModifier shift = Qt::ShiftModifier;

constexpr bool isCommandHeld(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(command);
}
constexpr bool isOptionHeld(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(option);
}
constexpr bool isControlHeld(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(control);
}
constexpr bool isShiftHeld(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(shift);
}

}  // namespace Platform::CommandKey
