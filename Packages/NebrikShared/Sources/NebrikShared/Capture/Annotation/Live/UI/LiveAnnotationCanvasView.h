#pragma once
// The transparent widget of the live canvas: hands the pointer to its logic in
// image points, runs the timers the logic asks for (Qt timers, which go on
// firing while a menu is open or a drag runs) and paints a frame of it.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

namespace NebrikShared {

class AnnotationCanvasCursors;

class LiveAnnotationCanvasView final : public QWidget {
public:
    explicit LiveAnnotationCanvasView(QWidget* parent, Platform::Scheduler& clock);
    ~LiveAnnotationCanvasView() override;

    LiveCanvasLogic& logic() { return m_logic; }
    const LiveCanvasLogic& logic() const { return m_logic; }
    // The modifier keys changed while the pointer is held.
    void updateModifiers(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyCursor(const AnnotationCanvasCursor& cursor);
    void runTimer(LiveCanvasTimer timer, bool running);

    LiveCanvasLogic m_logic;
    std::array<QTimer, 3> m_timers;
    std::unique_ptr<AnnotationCanvasCursors> m_cursors;
    // A cursor larger than the window system takes, drawn at the pointer.
    std::optional<AnnotationCanvasCursor> m_chromeCursor;
    QPointF m_pointer;
    QImage m_laserLayer;
};

}  // namespace NebrikShared
