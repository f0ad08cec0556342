#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedWindowDragPointer.h"

#include <cmath>

namespace NebrikShared {

void PinnedWindowDragPointer::press(QPointF screenPoint, const QRectF& windowFrame,
                                    std::optional<PinnedImageResizeEdge> edge)
{
    m_press = Press{screenPoint, windowFrame, edge, false};
}

void PinnedWindowDragPointer::drag(QPointF screenPoint)
{
    if (!m_press)
        return;
    if (m_press->edge) {
        if (m_callbacks.onResizeEdge)
            m_callbacks.onResizeEdge(m_press->windowFrame, *m_press->edge, m_press->screenPoint, screenPoint);
        return;
    }
    const QPointF delta = screenPoint - m_press->screenPoint;
    const bool beyondSlop = std::hypot(delta.x(), delta.y()) > clickSlop;
    m_press->moved = m_press->moved || beyondSlop;
    if (m_follow == Follow::beyondSlop && !beyondSlop)
        return;
    if (m_callbacks.onMove)
        m_callbacks.onMove(m_press->windowFrame.topLeft() + delta);
}

void PinnedWindowDragPointer::release()
{
    if (!m_press)
        return;
    const Press press = *m_press;
    m_press.reset();
    if (!press.moved && !press.edge && m_callbacks.onClick)
        m_callbacks.onClick();
}

}  // namespace NebrikShared
