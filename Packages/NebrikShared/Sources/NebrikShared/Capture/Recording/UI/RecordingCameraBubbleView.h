#pragma once
// The camera bubble's window: the camera picture in the bubble's shape with its
// border and shadow, a placeholder until the first picture, a pause sign while
// the recording is paused. A capture window (takes the pointer, never the
// focus) named "camera bubble". Without a compositor the window is cut to the
// picture's shape (XShape) and has no shadow. Pointer handling is
// RecordingCameraBubblePointer's; the view only forwards. Main thread.
#include "NebrikShared/Capture/Recording/RecordingCameraBubblePointer.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "Platform/Windows/WindowLevel.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class PinnedStickerMagnifyEventRouter;

class RecordingCameraBubbleView final : public QWidget {
public:
    static inline const QString windowName = QStringLiteral("camera bubble");

    // Pinches reach onMagnify through `pinches` while the bubble is shown. At
    // `level` in `stack`.
    RecordingCameraBubbleView(const RecordingCameraOptions& options, Platform::WindowLevel level,
                              Platform::WindowStack& stack, PinnedStickerMagnifyEventRouter& pinches);
    ~RecordingCameraBubbleView() override;

    RecordingCameraBubblePointer pointer;
    std::function<void(double points)> onScrollSize;
    std::function<void(double zoom)> onScrollZoom;
    // A pinch step (magnification) at the pointer (global points, y up); true when used.
    std::function<bool(double magnification, QPointF pointer)> onMagnify;
    // The picture's size changed.
    std::function<void()> onContentSizeChange;

    Platform::FloatingWindow& floating() const { return *m_floating; }
    // A shape change clears the picture until the next one.
    void apply(const RecordingCameraOptions& options);
    const RecordingCameraOptions& options() const { return m_options; }
    // The first picture hides the placeholder.
    void setPicture(const QImage& picture);
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // The picture's rectangle: the view inset by the shadow margin.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layoutPicture();
    void showCursor(RecordingCameraBubblePointer::Cursor cursor);
    QPainterPath shapePath() const;

    RecordingCameraOptions m_options;
    PinnedStickerMagnifyEventRouter& m_pinches;
    Platform::FloatingWindow* m_floating = nullptr;
    QImage m_picture;
    bool m_paused = false;
    bool m_composited = true;
};

}  // namespace NebrikShared
