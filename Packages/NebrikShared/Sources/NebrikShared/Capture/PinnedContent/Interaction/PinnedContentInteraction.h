#pragma once
// The plain pointer layer for content that needs only move, side resize,
// scroll, double click, right click and hover. A press near a side resizes the
// sticker (the owner applies the frame), any other press moves its window; the
// second press of a double click is only a double click. The view forwards its
// events; the decisions live here so they are tested without a window.
//
// View points are in the view's own coordinates (y down); screen points and
// window frames in the model's convention (y up).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedContentInteraction {
public:
    // Within this distance of a side, inside or outside, a press resizes. This
    // layer has no corners.
    static constexpr double edgeThreshold = 8;

    // What the owning content is told.
    struct Callbacks {
        std::function<void(double delta, bool precise, QPointF screenPoint)> onScroll;
        std::function<void(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreen,
                           QPointF currentScreen)>
            onResizeEdge;
        std::function<void()> onDoubleClick;
        std::function<void(bool inside)> onHoverChanged;
        std::function<void()> onPointerMoved;
        std::function<void(const QPoint& globalPosition)> onRightClick;
    };

    // What the layer does to its window and the pointer. The cursor pushed at a
    // press is popped at its release, so the stack is left as it was found.
    struct Host {
        std::function<void()> makeKey;
        std::function<void(QPointF origin)> setWindowOrigin;
        std::function<void(Qt::CursorShape)> pushCursor;
        std::function<void()> popCursor;
        std::function<void(Qt::CursorShape)> setCursor;
    };

    enum class ScrollRoute {
        handled,       // given to onScroll, or nothing to scroll
        toScrollView,  // no onScroll: the first scroll view of the window takes the event
    };

    PinnedContentInteraction(Callbacks callbacks, Host host);
    ~PinnedContentInteraction();
    PinnedContentInteraction(const PinnedContentInteraction&) = delete;
    PinnedContentInteraction& operator=(const PinnedContentInteraction&) = delete;

    // The owner may replace its callbacks at any time.
    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }

    // The side a press at the point would resize: sides within the threshold of
    // the view, left before right before top before bottom; never a corner.
    static std::optional<PinnedImageResizeEdge> edgeAt(QPointF viewPoint, QSizeF size);

    // A left press. `windowFrame` is empty when the view has no window;
    // clickCount 2 or more for the press of a double click.
    void press(QPointF viewPoint, QSizeF size, QPointF screenPoint, const std::optional<QRectF>& windowFrame,
               int clickCount);
    void drag(QPointF screenPoint);
    void release();
    void rightPress(const QPoint& globalPosition);
    // A move with no button down; `pointerInWindow` whether the pointer lies on
    // the view's window.
    void pointerMoved(QPointF viewPoint, QSizeF size, bool pointerInWindow);
    void hoverChanged(bool inside);
    // `scrollingDelta` is the fine delta (0 when the device has none), `delta`
    // the coarse one; the first that is not zero counts.
    ScrollRoute scroll(double scrollingDelta, double delta, bool precise, QPointF screenPoint);

    bool isMoving() const { return m_dragStartScreen.has_value(); }
    bool isResizing() const { return m_resizeStart.has_value(); }

private:
    struct ResizeStart {
        PinnedImageResizeEdge edge;
        QRectF windowFrame;
        QPointF screenPoint;
    };
    // Ends a move or resize in progress, popping its cursor.
    void finish();

    Callbacks m_callbacks;
    Host m_host;
    std::optional<QPointF> m_dragStartScreen;
    std::optional<QPointF> m_dragStartWindowOrigin;
    std::optional<ResizeStart> m_resizeStart;
};

}  // namespace NebrikShared
