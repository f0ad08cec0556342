#pragma once
// The crop frame of a sticker being annotated, in a transparent window 16 px
// larger than the sticker on every side. It takes the pointer only on the
// handle bands and the corner-radius grip (its input region follows each
// change); everything else reaches the canvas underneath. X's implicit grab
// keeps a drag's events once pressed. Without a compositor the veil outside
// the crop is left out and the window is shaped to what it draws (its
// transparent pixels would show black). Main thread only.
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageCropChrome.h"

#include <QWidget>
#include <functional>

class QPainter;

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class PinnedImageCropOverlayWindow final : public QWidget {
    Q_OBJECT
public:
    PinnedImageCropOverlayWindow(bool drawsVeil, Platform::WindowStack& stack);
    ~PinnedImageCropOverlayWindow() override;

    PinnedImageCropChrome& chrome() { return m_chrome; }
    // Frames it over the sticker (Qt coordinates) and shows it, transient for it.
    void showOver(QWidget* sticker);
    void reposition(QWidget* sticker);
    void update(const QRectF& imageRect, const QRectF& cropRect);
    void hideWindow();

    std::function<void(const QRectF& cropRect)> onCropRectChanged;
    std::function<void(double radius)> onCornerRadiusChanged;
    std::function<void(bool dragging)> onDragStateChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void apply(const PinnedImageCropChrome::Effects& effects);
    void updateInputRegion();
    void paintChrome(QPainter& painter) const;
    // Repaints, and reshapes the window where nothing blends it.
    void redraw();

    PinnedImageCropChrome m_chrome;
    Platform::FloatingWindow* m_floating = nullptr;
    bool m_drawsVeil = true;
};

}  // namespace NebrikShared
