#pragma once
// Calls back when the chosen modifier key is pressed twice within 0.3 seconds
// with nothing else pressed in between. Watches through a global and a local
// monitor for each of modifier changes and key presses; an event that reaches
// both monitors of a pair (same time stamp) counts once.
#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class DoubleTapMonitor {
public:
    static constexpr double maximumInterval = 0.3;

    // Nothing for `off` and in builds without global keyboard monitoring.
    static std::unique_ptr<DoubleTapMonitor> create(DoubleTapModifier modifier, std::function<void()> handler);
    ~DoubleTapMonitor();
    DoubleTapMonitor(const DoubleTapMonitor&) = delete;
    DoubleTapMonitor& operator=(const DoubleTapMonitor&) = delete;

    // Removes the monitors; the handler is not called any more.
    void stop();

private:
    struct State;
    DoubleTapMonitor(quint64 target, std::function<void()> handler);

    std::shared_ptr<State> m_state;
    std::optional<Platform::KeyboardMonitorToken> m_flagsLocalMonitor;
    std::optional<Platform::KeyboardMonitorToken> m_flagsGlobalMonitor;
    std::optional<Platform::KeyboardMonitorToken> m_keyLocalMonitor;
    std::optional<Platform::KeyboardMonitorToken> m_keyGlobalMonitor;
};

}  // namespace NebrikShared
