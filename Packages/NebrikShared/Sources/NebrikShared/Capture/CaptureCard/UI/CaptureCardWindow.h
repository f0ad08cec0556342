#pragma once
// A capture card's window: an override-redirect capture window at the overlay
// level, placed exactly where the controller says (slide-in and swipe need
// positions no window manager touches), faded through the compositor, cut to
// its rounded shape when none runs (fades then jump). It is our own capture
// chrome, so region selection neither offers nor keeps it. Its title is
// "capture card: <item title>". Main thread.
#include "NebrikShared/Capture/CaptureCard/CaptureCardPanel.h"
#include "NebrikShared/Capture/CaptureCard/UI/CaptureCardView.h"

#include <QPointer>
#include <memory>

class QVariantAnimation;
class QWidget;

namespace Platform {
class FloatingWindow;
class WindowStack;
class ScreenList;
}  // namespace Platform

namespace NebrikShared {

class CaptureCardWindow final : public CaptureCardPanel {
public:
    // `screens` says which screen the card is on; its window joins `stack`.
    CaptureCardWindow(CaptureCardView::Services services, const Platform::ScreenList& screens,
                      Platform::WindowStack& stack);
    ~CaptureCardWindow() override;

    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    double alpha() const override { return m_alpha; }
    void setAlpha(double alpha) override;
    void orderFront() override;
    void orderOut() override;
    void animate(std::optional<QRectF> frame, std::optional<double> alpha, double seconds, Timing timing,
                 std::function<void()> done) override;
    void render(const CaptureCardItem& item, CaptureCardCorner corner, const PanelTheme& theme,
                CaptureCardViewPorts actions) override;
    void clearContent() override;
    std::optional<QRectF> screenVisibleFrame() const override;

    QWidget* widget() const { return m_window; }
    // Where the window is going (or is, when it does not move).
    QRectF targetFrame() const { return m_animationFrame.value_or(m_frame); }
    CaptureCardView* view() const { return m_view; }
    // Called once the window has shown its first frame after orderFront (harness).
    std::function<void(CaptureCardWindow&)> onFirstFrame;
    // Called when a shown window is taken off the screen (harness).
    std::function<void()> onOrderedOut;

private:
    CaptureCardView::Services m_services;
    const Platform::ScreenList& m_screens;
    QPointer<QWidget> m_window;
    Platform::FloatingWindow* m_floating = nullptr;
    QPointer<CaptureCardView> m_view;
    QPointer<QVariantAnimation> m_animation;
    // The running animation's targets.
    std::optional<QRectF> m_animationFrame;
    std::optional<double> m_animationAlpha;
    QRectF m_frame;
    double m_alpha = 1;
    bool m_compositor = true;
};

}  // namespace NebrikShared
