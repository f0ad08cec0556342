#pragma once
// The one place where the shared code watches the keyboard system-wide. Only
// builds that allow global keyboard monitoring install anything; the monitor
// observes and can neither change nor swallow events. Remove it with
// Platform::KeyboardMonitors::removeMonitor.
#include "Platform/Input/KeyboardMonitors.h"

#include <functional>
#include <optional>

namespace NebrikShared {

namespace GlobalKeyboardMonitor {

// `eventMask` is a combination of Platform::KeyboardEventMask bits. Nothing when
// the build does not monitor globally or the session cannot (no X11, no XInput2).
std::optional<Platform::KeyboardMonitorToken> install(quint32 eventMask,
                                                      std::function<void(const Platform::KeyboardEvent&)> handler);

}  // namespace GlobalKeyboardMonitor

}  // namespace NebrikShared
