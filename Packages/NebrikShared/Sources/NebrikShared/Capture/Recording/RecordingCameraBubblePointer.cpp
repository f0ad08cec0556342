#include "NebrikShared/Capture/Recording/RecordingCameraBubblePointer.h"

namespace NebrikShared {

std::optional<RecordingCameraBubblePointer::ScrollStep>
RecordingCameraBubblePointer::scrollStep(QPointF pixelDelta, QPointF angleDelta, bool option, bool shift)
{
    const bool precise = !pixelDelta.isNull();
    const QPointF delta = precise ? pixelDelta : angleDelta / 120.0;
    const double amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0)
        return std::nullopt;
    const double fine = shift ? 0.25 : 1;
    if (option)
        return ScrollStep{true, amount * (precise ? 0.004 : 0.05) * fine};
    return ScrollStep{false, amount * (precise ? 0.5 : 6) * fine};
}

std::optional<RecordingCameraBubblePointer::Cursor> RecordingCameraBubblePointer::press(QPointF local, QPointF global,
                                                                                        bool option)
{
    if (!m_picture.contains(local))
        return std::nullopt;
    m_start = global;
    m_lastPan = global;
    if (option && pannable()) {
        m_panning = true;
        return Cursor::crosshair;
    }
    m_dragging = true;
    if (onDragBegan)
        onDragBegan();
    return Cursor::closedHand;
}

void RecordingCameraBubblePointer::move(QPointF global)
{
    if (m_panning) {
        const QPointF step = global - m_lastPan;
        m_lastPan = global;
        if (onPan)
            onPan(QSizeF(step.x(), step.y()));
    } else if (m_dragging) {
        const QPointF total = global - m_start;
        if (onDrag)
            onDrag(QSizeF(total.x(), total.y()));
    }
}

RecordingCameraBubblePointer::Cursor RecordingCameraBubblePointer::release()
{
    const bool wasDragging = m_dragging;
    m_dragging = false;
    m_panning = false;
    if (wasDragging && onDragEnded)
        onDragEnded();
    return Cursor::openHand;
}

void RecordingCameraBubblePointer::rightPress(QPointF local)
{
    if (m_picture.contains(local) && onMenu)
        onMenu();
}

RecordingCameraBubblePointer::Cursor RecordingCameraBubblePointer::hover(QPointF local, bool option) const
{
    if (!m_picture.contains(local))
        return Cursor::arrow;
    return option && pannable() ? Cursor::crosshair : Cursor::openHand;
}

}  // namespace NebrikShared
