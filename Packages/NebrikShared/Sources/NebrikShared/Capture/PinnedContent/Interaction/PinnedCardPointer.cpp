#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"

#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImageResizeGeometry.h"

#include <cmath>

namespace NebrikShared {

namespace {

// The card's own pixels, as Qt counts them: the right and bottom lines are outside.
bool contains(QPointF viewPoint, QSizeF size)
{
    return viewPoint.x() >= 0 && viewPoint.y() >= 0 && viewPoint.x() < size.width() && viewPoint.y() < size.height();
}

}  // namespace

std::optional<PinnedImageResizeEdge> PinnedCardPointer::edgeAt(QPointF viewPoint, QSizeF size)
{
    if (!contains(viewPoint, size))
        return std::nullopt;
    const QRectF bounds(QPointF(0, 0), size);
    const QPointF yUp(viewPoint.x(), size.height() - viewPoint.y());
    return PinnedImageResizeHitTester::edge(bounds, yUp, edgeThreshold, cornerThreshold);
}

bool PinnedCardPointer::yieldsToContent(QPointF viewPoint, QSizeF size, double reservedBottom)
{
    if (!contains(viewPoint, size))
        return false;
    return size.height() - viewPoint.y() <= reservedBottom && !edgeAt(viewPoint, size);
}

void PinnedCardPointer::press(QPointF viewPoint, QSizeF size, QPointF screenPoint, const QRectF& windowFrame,
                              int clickCount, Edges edges)
{
    const auto edge = edges == Edges::resize ? edgeAt(viewPoint, size) : std::nullopt;
    Press press{viewPoint, size, screenPoint, windowFrame, edge, false, clickCount >= 2};
    if (press.isSecondOfDouble && !press.edge && m_callbacks.onDoubleClick)
        m_callbacks.onDoubleClick();
    m_press = press;
}

void PinnedCardPointer::drag(QPointF screenPoint)
{
    if (!m_press)
        return;
    const QPointF delta = screenPoint - m_press->screenPoint;
    // The window follows every drag step, even within the click slop; only a
    // move beyond it makes the press no click.
    if (std::hypot(delta.x(), delta.y()) > clickSlop)
        m_press->moved = true;
    if (m_press->isSecondOfDouble && !m_press->edge)
        return;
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
