#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImagePointer.h"

#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImageResizeGeometry.h"

#include <cmath>

namespace NebrikShared {

std::optional<PinnedImageResizeEdge> PinnedImagePointer::edgeAt(QPointF viewPoint, QSizeF size, bool isZoomedIntoPart)
{
    if (isZoomedIntoPart)
        return std::nullopt;
    // The hit tester works with y up.
    return PinnedImageResizeHitTester::edge(QRectF(QPointF(0, 0), size),
                                            QPointF(viewPoint.x(), size.height() - viewPoint.y()), edgeThreshold,
                                            cornerThreshold);
}

void PinnedImagePointer::press(QPointF viewPoint, QSizeF size, QPointF screenPoint, const State& state)
{
    m_press.reset();
    if (state.isAnimating || state.isSelectingText)
        return;
    m_press =
        Press{screenPoint, state.windowFrame, edgeAt(viewPoint, size, state.isZoomedIntoPart), std::nullopt, false};
}

void PinnedImagePointer::drag(QPointF screenPoint, bool isZoomedIntoPart)
{
    if (!m_press)
        return;
    if (m_press->edge) {
        if (m_callbacks.onResizeEdge)
            m_callbacks.onResizeEdge(m_press->windowFrame, *m_press->edge, m_press->screenPoint, screenPoint);
        return;
    }
    const QPointF delta = screenPoint - m_press->screenPoint;
    if (std::abs(delta.x()) > clickSlop || std::abs(delta.y()) > clickSlop)
        m_press->dragged = true;
    if (isZoomedIntoPart) {
        const QPointF step = screenPoint - m_press->lastPan.value_or(m_press->screenPoint);
        m_press->lastPan = screenPoint;
        if (m_callbacks.onPan)
            m_callbacks.onPan(step);
        return;
    }
    if (m_press->dragged && m_callbacks.onMove)
        m_callbacks.onMove(m_press->windowFrame.topLeft() + delta);
}

void PinnedImagePointer::release()
{
    m_press.reset();
}

void PinnedImagePointer::doubleClick(bool isSelectingText)
{
    m_press.reset();
    if (!isSelectingText && m_callbacks.onClose)
        m_callbacks.onClose();
}

}  // namespace NebrikShared
