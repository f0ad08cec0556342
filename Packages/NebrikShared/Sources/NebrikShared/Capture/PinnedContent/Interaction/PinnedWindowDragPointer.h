#pragma once
// A press that drags a sticker's window: the window follows the pointer from
// where the press began, or, when the press came with an edge, the sticker
// resizes from that edge. A release that never left the click slop and resized
// nothing is a click. Audio cards, note cards, the chrome's drag strip and the
// video's click-to-pause all take presses this way; which edges a view has, and
// what its double click does, stay with the view (cancel ends the press).
//
// Screen points and frames in the model's convention (y up).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedWindowDragPointer {
public:
    // A press whose pointer moves no farther than this is still a click.
    static constexpr double clickSlop = 2;

    enum class Follow {
        // The window follows every step, even within the click slop.
        everyStep,
        // The window moves only while the pointer lies beyond the click slop of
        // where the press began, so a click never nudges it.
        beyondSlop,
    };

    struct Callbacks {
        std::function<void(QPointF newOrigin)> onMove;
        std::function<void(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreen,
                           QPointF currentScreen)>
            onResizeEdge;
        std::function<void()> onClick;
    };

    explicit PinnedWindowDragPointer(Callbacks callbacks, Follow follow = Follow::everyStep)
        : m_callbacks(std::move(callbacks)), m_follow(follow)
    {}

    void press(QPointF screenPoint, const QRectF& windowFrame,
               std::optional<PinnedImageResizeEdge> edge = std::nullopt);
    void drag(QPointF screenPoint);
    void release();
    // Ends the press with no click.
    void cancel() { m_press.reset(); }

    bool isPressed() const { return m_press.has_value(); }
    bool isResizing() const { return m_press && m_press->edge.has_value(); }

private:
    struct Press {
        QPointF screenPoint;
        QRectF windowFrame;
        std::optional<PinnedImageResizeEdge> edge;
        bool moved = false;
    };
    Callbacks m_callbacks;
    Follow m_follow;
    std::optional<Press> m_press;
};

}  // namespace NebrikShared
