#include "NebrikShared/Capture/Kit/ScreenshotToastQueue.h"

namespace NebrikShared::ScreenshotToastQueue {

std::optional<Toast> Queue::ask(Toast toast)
{
    if (m_showing && m_showing->weight == Weight::held) {
        if (toast.weight == Weight::plain)
            m_waiting.removeIf([](const Toast& waiting) { return waiting.weight == Weight::plain; });
        m_waiting.append(std::move(toast));
        return std::nullopt;
    }
    m_showing = std::move(toast);
    return m_showing;
}

std::optional<Toast> Queue::timeUp()
{
    m_showing.reset();
    if (m_waiting.isEmpty())
        return std::nullopt;
    m_showing = m_waiting.takeFirst();
    return m_showing;
}

}  // namespace NebrikShared::ScreenshotToastQueue
