#include "NebrikShared/Capture/Screenshot/RegionFrozenWait.h"

#include <utility>

namespace NebrikShared {

void RegionFrozenWait::attach()
{
    if (m_hasFrozen)
        return;
    m_hasFrozen = true;
    if (auto handOn = std::exchange(m_waiting, nullptr))
        handOn();
}

void RegionFrozenWait::complete(const QRectF& rect, std::function<void()> handOn)
{
    m_pendingRect = rect;
    if (m_hasFrozen) {
        if (handOn)
            handOn();
    } else {
        m_waiting = std::move(handOn);
    }
}

void RegionFrozenWait::cancel()
{
    m_pendingRect.reset();
    m_waiting = nullptr;
}

}  // namespace NebrikShared
