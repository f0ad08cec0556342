#pragma once
// One keyboard event as the keyboard monitors and the shortcut recorder see it:
// the virtual key code and device-independent modifier flags of KeyCodes.h, and
// the time stamp of the event in seconds (the window system's event time, the
// same for every client that sees the same key press).
#include <QtGlobal>

namespace Platform {

struct KeyboardEvent {
    enum class Type { keyDown, keyUp, flagsChanged };

    Type type = Type::keyDown;
    quint32 keyCode = 0;
    // The modifiers held once the event has happened: a flagsChanged event for a
    // press of Shift carries the shift flag, the one for its release does not.
    quint64 modifierFlags = 0;
    double timestamp = 0;
    bool isRepeat = false;

    friend bool operator==(const KeyboardEvent&, const KeyboardEvent&) = default;
};

// Which event types a monitor wants.
namespace KeyboardEventMask {
constexpr quint32 keyDown = 1u << 0;
constexpr quint32 keyUp = 1u << 1;
constexpr quint32 flagsChanged = 1u << 2;
constexpr quint32 of(KeyboardEvent::Type type)
{
    switch (type) {
    case KeyboardEvent::Type::keyDown: return keyDown;
    case KeyboardEvent::Type::keyUp: return keyUp;
    case KeyboardEvent::Type::flagsChanged: return flagsChanged;
    }
    return 0;
}
}  // namespace KeyboardEventMask

}  // namespace Platform
