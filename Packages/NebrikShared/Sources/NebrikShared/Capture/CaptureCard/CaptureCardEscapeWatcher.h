#pragma once
// Listens for Escape while a card is being swiped. The card never has the
// focus, so the global monitor (in builds that monitor the keyboard) is what
// usually hears it; the local one catches a press that reaches our windows.
// One press seen by both is acted on once (by its time stamp). Main thread.
#include "Platform/Input/KeyboardMonitors.h"

#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class CaptureCardEscapeWatcher {
public:
    // The virtual key code of Escape.
    static constexpr quint32 escapeKeyCode = 53;

    CaptureCardEscapeWatcher() = default;
    ~CaptureCardEscapeWatcher();
    CaptureCardEscapeWatcher(const CaptureCardEscapeWatcher&) = delete;
    CaptureCardEscapeWatcher& operator=(const CaptureCardEscapeWatcher&) = delete;

    // Installs both monitors unless they run already.
    void start(std::function<void()> onCancel);
    void stop();
    bool isRunning() const { return m_local || m_global; }

    // Whether the event is an Escape press not acted on yet; acts on it.
    bool handle(const Platform::KeyboardEvent& event);

private:
    std::optional<Platform::KeyboardMonitorToken> m_local;
    std::optional<Platform::KeyboardMonitorToken> m_global;
    std::optional<double> m_lastHandled;
    std::function<void()> m_onCancel;
    // Monitors hold this weakly.
    std::shared_ptr<CaptureCardEscapeWatcher*> m_self = std::make_shared<CaptureCardEscapeWatcher*>(this);
};

}  // namespace NebrikShared
