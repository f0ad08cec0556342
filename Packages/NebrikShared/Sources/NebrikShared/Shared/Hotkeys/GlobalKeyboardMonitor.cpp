#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/NebrikLog.h"

namespace NebrikShared {

namespace GlobalKeyboardMonitor {

std::optional<Platform::KeyboardMonitorToken> install(quint32 eventMask,
                                                      std::function<void(const Platform::KeyboardEvent&)> handler)
{
    if (!BuildTarget::current().globalKeyboardMonitoringEnabled())
        return std::nullopt;
    std::optional<Platform::KeyboardMonitorToken> token =
        Platform::KeyboardMonitors::addGlobalMonitor(eventMask, std::move(handler));
    if (!token) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            NebrikLog::key(QStringLiteral("global keyboard monitoring is unavailable: no X11 display with XInput2"));
        }
    }
    return token;
}

}  // namespace GlobalKeyboardMonitor

}  // namespace NebrikShared
