#include "NebrikShared/Shared/Hotkeys/DoubleTapMonitor.h"

#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Input/KeyCodes.h"

namespace NebrikShared {

using Platform::KeyboardEvent;
namespace Mask = Platform::KeyboardEventMask;

struct DoubleTapMonitor::State {
    quint64 target;
    std::function<void()> handler;
    // Time stamp of the pending first tap; 0 means none.
    double lastTapTime = 0;
    // Time stamp of the last modifier event handled, to skip its twin from the
    // other monitor of the pair.
    double lastHandledEventTime = -1;

    void handleFlags(const KeyboardEvent& event)
    {
        if (event.timestamp == lastHandledEventTime)
            return;
        lastHandledEventTime = event.timestamp;
        const quint64 held = event.modifierFlags & Platform::ModifierFlag::shortcutMask;
        if (held == target) {
            // Event times are whole milliseconds; the tolerance keeps exactly
            // 0.3 seconds inside despite binary fractions.
            if (lastTapTime > 0 && event.timestamp - lastTapTime <= maximumInterval + 1e-6) {
                lastTapTime = 0;
                // The handler may drop the monitor and with it this state.
                const std::function<void()> callback = handler;
                callback();
            } else {
                lastTapTime = event.timestamp;
            }
        } else if (held != 0) {
            lastTapTime = 0;
        }
    }
};

DoubleTapMonitor::DoubleTapMonitor(quint64 target, std::function<void()> handler)
    : m_state(std::make_shared<State>(State{target, std::move(handler)}))
{}

std::unique_ptr<DoubleTapMonitor> DoubleTapMonitor::create(DoubleTapModifier modifier, std::function<void()> handler)
{
    const std::optional<quint64> flag = eventFlag(modifier);
    if (!flag || !BuildTarget::current().globalKeyboardMonitoringEnabled())
        return nullptr;
    std::unique_ptr<DoubleTapMonitor> monitor(new DoubleTapMonitor(*flag, std::move(handler)));
    const std::weak_ptr<State> weak = monitor->m_state;
    auto onFlags = [weak](const KeyboardEvent& event) {
        if (const std::shared_ptr<State> state = weak.lock())
            state->handleFlags(event);
    };
    auto onKey = [weak](const KeyboardEvent&) {
        if (const std::shared_ptr<State> state = weak.lock())
            state->lastTapTime = 0;
    };
    monitor->m_flagsGlobalMonitor = GlobalKeyboardMonitor::install(Mask::flagsChanged, onFlags);
    monitor->m_flagsLocalMonitor =
        Platform::KeyboardMonitors::addLocalMonitor(Mask::flagsChanged, [onFlags](const KeyboardEvent& e) {
            onFlags(e);
            return true;
        });
    monitor->m_keyGlobalMonitor = GlobalKeyboardMonitor::install(Mask::keyDown, onKey);
    monitor->m_keyLocalMonitor =
        Platform::KeyboardMonitors::addLocalMonitor(Mask::keyDown, [onKey](const KeyboardEvent& e) {
            onKey(e);
            return true;
        });
    return monitor;
}

DoubleTapMonitor::~DoubleTapMonitor()
{
    stop();
}

void DoubleTapMonitor::stop()
{
    for (std::optional<Platform::KeyboardMonitorToken>* token :
         {&m_flagsLocalMonitor, &m_flagsGlobalMonitor, &m_keyLocalMonitor, &m_keyGlobalMonitor}) {
        if (*token)
            Platform::KeyboardMonitors::removeMonitor(**token);
        token->reset();
    }
}

}  // namespace NebrikShared
