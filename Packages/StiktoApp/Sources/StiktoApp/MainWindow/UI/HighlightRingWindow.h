#pragma once
// The locate ring's window: override-redirect, click-through, never focused,
// drawn as a 4-point accent ring with 12-point corners inset 2 points from its
// edges; its fades go through the compositor's window opacity.
#include "StiktoApp/MainWindow/StickerHighlight.h"

#include <QWidget>

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace StiktoApp {

class HighlightRingWindow final : public QWidget, public HighlightPanel {
public:
    // Its window joins `stack`.
    explicit HighlightRingWindow(Platform::WindowStack& stack);
    ~HighlightRingWindow() override;

    void setFrame(const QRectF& frame) override;
    void setAlpha(double alpha) override;
    void orderFront() override;
    void orderOut() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Platform::FloatingWindow* m_floating = nullptr;
};

}  // namespace StiktoApp
