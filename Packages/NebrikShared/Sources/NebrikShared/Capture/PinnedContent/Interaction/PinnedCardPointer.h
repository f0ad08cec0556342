#pragma once
// What a press on a card sticker (colour, file) turns into: a drag near an edge
// resizes the sticker, any other drag moves it, a press released where it began
// is a click at that point, and the second press of a double click is a double
// click and never a second click. The sticker state of a browsable sticker (a
// PDF, a web page) takes presses the same way. The view only forwards its mouse
// events; the decisions live here so that they are tested without a window.
//
// View points are in the view's own coordinates (y down); screen points in the
// model's convention (y up). A click reports its point with y up, from the
// view's lower left, as the swatch grid counts rows.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedCardPointer {
public:
    // Within this distance of a side a press resizes; within the corner distance
    // of two sides, from the corner.
    static constexpr double edgeThreshold = 8;
    static constexpr double cornerThreshold = 14;
    // A press whose pointer moves no farther than this is still a click.
    static constexpr double clickSlop = 2;

    struct Callbacks {
        std::function<void(QPointF newOrigin)> onMove;
        std::function<void(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreen,
                           QPointF currentScreen)>
            onResizeEdge;
        std::function<void(QPointF pointYUp, QSizeF size)> onClickAt;
        std::function<void()> onDoubleClick;
    };

    explicit PinnedCardPointer(Callbacks callbacks) : m_callbacks(std::move(callbacks)) {}

    // The edge a press at the point would resize, if any; a point outside the
    // card is none (cards have no resize band outside).
    static std::optional<PinnedImageResizeEdge> edgeAt(QPointF viewPoint, QSizeF size);
    // Whether a press at the point belongs to the card's own controls: inside
    // the band of this height at the card's bottom and on no edge.
    static bool yieldsToContent(QPointF viewPoint, QSizeF size, double reservedBottom);

    // Whether a press near an edge resizes; a layer that lies off the edges
    // (another layer above it takes them) ignores them.
    enum class Edges { resize, ignore };

    // clickCount 2 for the press of a double click.
    void press(QPointF viewPoint, QSizeF size, QPointF screenPoint, const QRectF& windowFrame, int clickCount,
               Edges edges = Edges::resize);
    void drag(QPointF screenPoint);
    void release();
    // Ends the press with no click.
    void cancel() { m_press.reset(); }

    bool isPressed() const { return m_press.has_value(); }

    bool isResizing() const { return m_press && m_press->edge.has_value(); }

private:
    struct Press {
        QPointF viewPoint;
        QSizeF size;
        QPointF screenPoint;
        QRectF windowFrame;
        std::optional<PinnedImageResizeEdge> edge;
        bool moved = false;
        bool isSecondOfDouble = false;
    };
    Callbacks m_callbacks;
    std::optional<Press> m_press;
};

}  // namespace NebrikShared
