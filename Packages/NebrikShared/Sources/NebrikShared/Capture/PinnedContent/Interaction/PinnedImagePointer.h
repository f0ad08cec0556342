#pragma once
// What a press on an image sticker turns into. Within 8 points of an edge or 12
// of a corner a press resizes the sticker keeping its aspect (never while it is
// zoomed into a part of the picture). Any other press drags: while zoomed into a
// part the picture pans under the window from the first step; otherwise the
// window follows once the pointer has left the click slop on either axis, and
// from then on. The press of a double click ends any drag and closes the
// sticker. While its text is selected, or while it turns or flips, a press does
// nothing; a double click over selected text does not close it either.
//
// The view only forwards its events; the decisions live here so that they are
// tested without a window. View points are in the view's own coordinates
// (y down); screen points and frames in the model's convention (y up).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedImagePointer {
public:
    static constexpr double edgeThreshold = 8;
    static constexpr double cornerThreshold = 12;
    // A press whose pointer moves no farther than this on either axis is no drag.
    static constexpr double clickSlop = 2;

    struct Callbacks {
        std::function<void(QPointF newOrigin)> onMove;
        // The pointer's movement since the last pan step (or the press).
        std::function<void(QPointF delta)> onPan;
        std::function<void(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreen,
                           QPointF currentScreen)>
            onResizeEdge;
        std::function<void()> onClose;
    };

    // What the sticker is doing as a press arrives.
    struct State {
        QRectF windowFrame;
        bool isZoomedIntoPart = false;
        bool isSelectingText = false;
        bool isAnimating = false;
    };

    explicit PinnedImagePointer(Callbacks callbacks) : m_callbacks(std::move(callbacks)) {}

    // The edge a press at the point would resize; none while zoomed into a part.
    static std::optional<PinnedImageResizeEdge> edgeAt(QPointF viewPoint, QSizeF size, bool isZoomedIntoPart);

    // A left press.
    void press(QPointF viewPoint, QSizeF size, QPointF screenPoint, const State& state);
    // A move with the left button down; the zoom may have changed since the press.
    void drag(QPointF screenPoint, bool isZoomedIntoPart);
    void release();
    // The press of a left double click.
    void doubleClick(bool isSelectingText);

    bool isPressed() const { return m_press.has_value(); }
    bool isResizing() const { return m_press && m_press->edge.has_value(); }

private:
    struct Press {
        QPointF screenPoint;
        QRectF windowFrame;
        std::optional<PinnedImageResizeEdge> edge;
        std::optional<QPointF> lastPan;
        bool dragged = false;
    };
    Callbacks m_callbacks;
    std::optional<Press> m_press;
};

}  // namespace NebrikShared
