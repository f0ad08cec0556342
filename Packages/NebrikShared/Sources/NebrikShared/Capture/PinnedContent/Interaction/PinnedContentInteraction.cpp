#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedContentInteraction.h"

#include <cmath>

namespace NebrikShared {

PinnedContentInteraction::PinnedContentInteraction(Callbacks callbacks, Host host)
    : m_callbacks(std::move(callbacks)), m_host(std::move(host))
{}

PinnedContentInteraction::~PinnedContentInteraction()
{
    // A layer torn down mid-drag must not leave its cursor on the application.
    finish();
}

std::optional<PinnedImageResizeEdge> PinnedContentInteraction::edgeAt(QPointF viewPoint, QSizeF size)
{
    const double x = viewPoint.x();
    const double y = size.height() - viewPoint.y();  // y up
    const double e = edgeThreshold;
    if (x < -e || y < -e || x > size.width() + e || y > size.height() + e)
        return std::nullopt;
    if (std::abs(x) <= e)
        return PinnedImageResizeEdge::left;
    if (std::abs(x - size.width()) <= e)
        return PinnedImageResizeEdge::right;
    if (std::abs(y - size.height()) <= e)
        return PinnedImageResizeEdge::top;
    if (std::abs(y) <= e)
        return PinnedImageResizeEdge::bottom;
    return std::nullopt;
}

void PinnedContentInteraction::finish()
{
    const bool active = m_dragStartScreen || m_dragStartWindowOrigin || m_resizeStart;
    m_dragStartScreen.reset();
    m_dragStartWindowOrigin.reset();
    m_resizeStart.reset();
    if (active && m_host.popCursor)
        m_host.popCursor();
}

void PinnedContentInteraction::press(QPointF viewPoint, QSizeF size, QPointF screenPoint,
                                     const std::optional<QRectF>& windowFrame, int clickCount)
{
    // A press that arrives before the last one was released ends it first, so
    // no cursor is left pushed.
    finish();
    if (clickCount >= 2) {
        if (m_callbacks.onDoubleClick)
            m_callbacks.onDoubleClick();
        return;
    }
    if (!windowFrame)
        return;
    if (m_host.makeKey)
        m_host.makeKey();
    if (const auto edge = edgeAt(viewPoint, size)) {
        m_resizeStart = ResizeStart{*edge, *windowFrame, screenPoint};
        if (m_host.pushCursor)
            m_host.pushCursor(resizeCursor(*edge));
        return;
    }
    m_dragStartScreen = screenPoint;
    m_dragStartWindowOrigin = windowFrame->topLeft();
    if (m_host.pushCursor)
        m_host.pushCursor(Qt::ClosedHandCursor);
}

void PinnedContentInteraction::drag(QPointF screenPoint)
{
    if (m_resizeStart) {
        if (m_callbacks.onResizeEdge)
            m_callbacks.onResizeEdge(m_resizeStart->windowFrame, m_resizeStart->edge, m_resizeStart->screenPoint,
                                     screenPoint);
        return;
    }
    // No threshold: the window follows from the first step.
    if (m_dragStartScreen && m_dragStartWindowOrigin && m_host.setWindowOrigin)
        m_host.setWindowOrigin(*m_dragStartWindowOrigin + (screenPoint - *m_dragStartScreen));
}

void PinnedContentInteraction::release()
{
    finish();
}

void PinnedContentInteraction::rightPress(const QPoint& globalPosition)
{
    if (m_host.makeKey)
        m_host.makeKey();
    if (m_callbacks.onRightClick)
        m_callbacks.onRightClick(globalPosition);
}

void PinnedContentInteraction::pointerMoved(QPointF viewPoint, QSizeF size, bool pointerInWindow)
{
    if (m_callbacks.onPointerMoved)
        m_callbacks.onPointerMoved();
    if (!pointerInWindow)
        return;
    // Off the sides the content keeps whatever cursor it set.
    if (const auto edge = edgeAt(viewPoint, size); edge && m_host.setCursor)
        m_host.setCursor(resizeCursor(*edge));
}

void PinnedContentInteraction::hoverChanged(bool inside)
{
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(inside);
}

PinnedContentInteraction::ScrollRoute PinnedContentInteraction::scroll(double scrollingDelta, double delta,
                                                                       bool precise, QPointF screenPoint)
{
    const double d = scrollingDelta != 0 ? scrollingDelta : delta;
    if (d == 0)
        return ScrollRoute::handled;
    if (!m_callbacks.onScroll)
        return ScrollRoute::toScrollView;
    m_callbacks.onScroll(d, precise, screenPoint);
    return ScrollRoute::handled;
}

}  // namespace NebrikShared
