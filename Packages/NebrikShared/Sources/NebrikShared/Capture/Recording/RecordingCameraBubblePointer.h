#pragma once
// What the pointer does on the camera bubble, apart from the widget: a press
// on the picture drags the bubble (Option-press pans the picture when it can
// pan), the wheel resizes (Option: zooms), a right click asks for the menu.
// Presses in the shadow margin around the picture do nothing. Drags report
// the whole movement since the press, pans the movement since the previous
// step; both measure the pointer in global points (y up), which do not move
// with the window. Main thread.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace NebrikShared {

class RecordingCameraBubblePointer {
public:
    enum class Cursor { arrow, openHand, closedHand, crosshair };

    struct ScrollStep {
        // A zoom step in zoom units, else a resize step in points.
        bool zoom = false;
        double amount = 0;
        friend bool operator==(const ScrollStep&, const ScrollStep&) = default;
    };
    // A wheel or touchpad event: a non-null pixel delta is precise, else the
    // angle delta's eighths of a degree / 120 are lines. The vertical delta,
    // else the horizontal one; nothing when both are 0.
    static std::optional<ScrollStep> scrollStep(QPointF pixelDelta, QPointF angleDelta, bool option, bool shift);

    std::function<void()> onDragBegan;
    std::function<void(QSizeF movement)> onDrag;
    std::function<void()> onDragEnded;
    std::function<void(QSizeF movement)> onPan;
    std::function<bool()> canPan;
    std::function<void()> onMenu;

    // The picture's rectangle in the view's own coordinates.
    void setPicture(const QRectF& picture) { m_picture = picture; }
    // `local` in the view, `global` in global points with y up. Returns the
    // cursor to show, nothing when the press was ignored.
    std::optional<Cursor> press(QPointF local, QPointF global, bool option);
    void move(QPointF global);
    Cursor release();
    void rightPress(QPointF local);
    // The cursor for a pointer hovering at `local`.
    Cursor hover(QPointF local, bool option) const;

    bool isDragging() const { return m_dragging; }
    bool isPanning() const { return m_panning; }

private:
    bool pannable() const { return canPan && canPan(); }

    QRectF m_picture;
    bool m_dragging = false;
    bool m_panning = false;
    QPointF m_start;
    QPointF m_lastPan;
};

}  // namespace NebrikShared
