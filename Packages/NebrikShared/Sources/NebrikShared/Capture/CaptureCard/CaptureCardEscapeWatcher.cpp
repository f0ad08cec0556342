#include "NebrikShared/Capture/CaptureCard/CaptureCardEscapeWatcher.h"

#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"

namespace NebrikShared {

CaptureCardEscapeWatcher::~CaptureCardEscapeWatcher()
{
    stop();
}

void CaptureCardEscapeWatcher::start(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    if (isRunning())
        return;
    const std::weak_ptr<CaptureCardEscapeWatcher*> weak = m_self;
    m_local = Platform::KeyboardMonitors::addLocalMonitor(Platform::KeyboardEventMask::keyDown,
                                                          [weak](const Platform::KeyboardEvent& event) {
                                                              const auto self = weak.lock();
                                                              return !(self && (*self)->handle(event));
                                                          });
    m_global = GlobalKeyboardMonitor::install(Platform::KeyboardEventMask::keyDown,
                                              [weak](const Platform::KeyboardEvent& event) {
                                                  if (const auto self = weak.lock())
                                                      (*self)->handle(event);
                                              });
}

void CaptureCardEscapeWatcher::stop()
{
    if (m_local)
        Platform::KeyboardMonitors::removeMonitor(*m_local);
    if (m_global)
        Platform::KeyboardMonitors::removeMonitor(*m_global);
    m_local.reset();
    m_global.reset();
    m_lastHandled.reset();
}

bool CaptureCardEscapeWatcher::handle(const Platform::KeyboardEvent& event)
{
    if (event.type != Platform::KeyboardEvent::Type::keyDown || event.keyCode != escapeKeyCode)
        return false;
    if (m_lastHandled && *m_lastHandled == event.timestamp)
        return false;
    m_lastHandled = event.timestamp;
    // The action may stop (and so reset) this watcher.
    if (const std::function<void()> cancel = m_onCancel)
        cancel();
    return true;
}

}  // namespace NebrikShared
