#pragma once
// Keyboard event monitors in two kinds:
//  - local monitors see the key events that reach this application's windows,
//    before the windows do, and may swallow them;
//  - global monitors see every key press and release of the X server, whichever
//    application has the focus (XInput2 raw events on a connection of their own).
//    They only observe.
// Monitors are called on the main thread in the order they were added.
#include "Platform/Input/KeyboardEvent.h"

#include <QtGlobal>
#include <functional>
#include <optional>

class QKeyEvent;

namespace Platform {

using KeyboardMonitorToken = quint64;

// Where global events come from: the X server, or a test's fake.
class GlobalKeyEventSource {
public:
    virtual ~GlobalKeyEventSource() = default;
    // Starts delivering events to `deliver`; false when the source cannot run
    // (no X server, no XInput2).
    virtual bool start(std::function<void(const KeyboardEvent&)> deliver) = 0;
    virtual void stop() = 0;
};

namespace KeyboardMonitors {

// Returns true to pass the event on, false to swallow it.
using LocalHandler = std::function<bool(const KeyboardEvent&)>;
using GlobalHandler = std::function<void(const KeyboardEvent&)>;

KeyboardMonitorToken addLocalMonitor(quint32 eventMask, LocalHandler handler);
// Nothing when global events cannot be watched in this session.
std::optional<KeyboardMonitorToken> addGlobalMonitor(quint32 eventMask, GlobalHandler handler);
// Removing a token that is gone already does nothing.
void removeMonitor(KeyboardMonitorToken token);

// A Qt key press or release as a keyboard event: on X11 the key code comes from
// the physical key (the native scan code), otherwise from the Qt key; presses and
// releases of modifier keys become flagsChanged events. Nothing for keys without
// a virtual key code.
std::optional<KeyboardEvent> keyboardEvent(const QKeyEvent& event);

// Replaces the X server as the source of global events (nullptr restores it).
// Only while no global monitor is installed. Tests only.
void setGlobalSourceForTesting(GlobalKeyEventSource* source);

}  // namespace KeyboardMonitors
}  // namespace Platform
