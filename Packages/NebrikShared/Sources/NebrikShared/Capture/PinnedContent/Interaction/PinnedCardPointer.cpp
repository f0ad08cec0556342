#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"

#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImageResizeGeometry.h"

#include <cmath>

namespace NebrikShared {

std::optional<PinnedImageResizeEdge> PinnedCardPointer::edgeAt(QPointF viewPoint, QSizeF size)
{
    if (viewPoint.x() < 0 || viewPoint.y() < 0 || viewPoint.x() > size.width() || viewPoint.y() > size.height())
        return std::nullopt;
    const QRectF bounds(QPointF(0, 0), size);
    const QPointF yUp(viewPoint.x(), size.height() - viewPoint.y());
    return PinnedImageResizeHitTester::edge(bounds, yUp, edgeThreshold, cornerThreshold);
}

void PinnedCardPointer::press(QPointF viewPoint, QSizeF size, QPointF screenPoint, const QRectF& windowFrame,
                              int clickCount)
{
    Press press{viewPoint, size, screenPoint, windowFrame, edgeAt(viewPoint, size), false, clickCount >= 2};
    if (press.isSecondOfDouble && !press.edge && m_callbacks.onDoubleClick)
        m_callbacks.onDoubleClick();
    m_press = press;
}

void PinnedCardPointer::drag(QPointF screenPoint)
{
    if (!m_press)
        return;
    const QPointF delta = screenPoint - m_press->screenPoint;
    if (!m_press->moved && std::abs(delta.x()) <= clickSlop && std::abs(delta.y()) <= clickSlop)
        return;
    m_press->moved = true;
    if (m_press->edge) {
        if (m_callbacks.onResizeEdge)
            m_callbacks.onResizeEdge(m_press->windowFrame, *m_press->edge, m_press->screenPoint, screenPoint);
        return;
    }
    if (m_callbacks.onMove)
        m_callbacks.onMove(m_press->windowFrame.topLeft() + delta);
}

void PinnedCardPointer::release()
{
    if (!m_press)
        return;
    const Press press = *m_press;
    m_press.reset();
    if (press.moved || press.edge || press.isSecondOfDouble)
        return;
    if (m_callbacks.onClickAt)
        m_callbacks.onClickAt(QPointF(press.viewPoint.x(), press.size.height() - press.viewPoint.y()), press.size);
}

}  // namespace NebrikShared
