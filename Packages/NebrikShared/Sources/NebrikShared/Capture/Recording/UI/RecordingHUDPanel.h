#pragma once
// The floating panel that holds the control bar beside the recorded region,
// below it when there is room, and for a region its grip, which drags the
// region. It takes the pointer but never the focus, so the recorded program
// keeps the keyboard. Rectangles in global points, y up.
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"
#include "NebrikShared/Capture/Recording/RecordingHUDPlacement.h"

#include <QWidget>
#include <memory>

namespace Platform {
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AnnotationTooltip;
class RecordingHUDBar;
class RecordingHUDModel;

class RecordingMoveGrip final : public QWidget {
public:
    explicit RecordingMoveGrip(QWidget* parent);
    std::function<void()> onDragBegan;
    std::function<void(QSizeF offset)> onDrag;
    // After the panel jumped sides: the pointer goes along with the grip.
    void followBarJump();
    bool isDragging() const { return m_drag.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF originOnScreen() const;

    std::optional<RecordingHUDPlacement::GripDrag> m_drag;
    // The drag's pointer as its last event saw it, y up.
    QPointF m_pointer;
    bool m_hovering = false;
};

class RecordingHUDPanel final : public QWidget {
public:
    RecordingHUDPanel(const QRectF& region, RecordingHUDModel& model, RecordingBarPorts actions,
                      Platform::ScreenList& screens, Platform::WindowStack& stack);
    ~RecordingHUDPanel() override;
    void reposition(const QRectF& region);
    std::optional<RecordingHUDPlacement::Side> side() const { return m_side; }
    RecordingHUDBar* bar() const { return m_bar; }
    RecordingMoveGrip* grip() const { return m_grip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(const QRectF& region, std::optional<RecordingHUDPlacement::Side> keeping);

    Platform::ScreenList& m_screens;
    std::unique_ptr<AnnotationTooltip> m_tooltip;
    RecordingHUDBar* m_bar = nullptr;
    RecordingMoveGrip* m_grip = nullptr;
    std::optional<RecordingHUDPlacement::Side> m_side;
};

}  // namespace NebrikShared
