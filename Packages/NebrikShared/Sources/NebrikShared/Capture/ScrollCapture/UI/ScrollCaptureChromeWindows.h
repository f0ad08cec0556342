#pragma once
// The windows of a scroll capture, all outside the captured region (X11
// cannot leave our own windows out of a grab): a border ring 3 points outside
// it, shaped with XShape so that no compositor is needed and taking no input;
// the head-up display under (else above) the region; and the live preview
// beside it. A display or preview that would have to cover the region stays
// hidden, and the diagnostics log says so. Capture windows at the recording
// chrome level, never focused. Main thread.
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"

#include <QPointer>

class QLabel;
#include <QWidget>
#include <memory>

namespace Platform {
class WindowStack;
}

namespace NebrikShared {

class AnnotationTooltip;
class BarButton;

class ScrollBorderWindow final : public QWidget {
public:
    // `region` in global points, y up.
    ScrollBorderWindow(const QRectF& region, Platform::WindowStack& stack);
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    QColor strokeColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_paused = false;
};

class ScrollCaptureHUDPanel final : public QWidget {
public:
    ScrollCaptureHUDPanel(ScrollCaptureHUDModel& model, ScrollCaptureChromePorts actions, AnnotationTooltip& tooltip,
                          Platform::WindowStack& stack);
    BarButton* modeButton() const { return m_mode; }
    BarButton* cancelButton() const { return m_cancel; }
    BarButton* finishButton() const { return m_finish; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ScrollCaptureHUDModel& m_model;
    ScrollCaptureChromePorts m_actions;
    QWidget* m_icon = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_measure = nullptr;
    BarButton* m_mode = nullptr;
    BarButton* m_cancel = nullptr;
    BarButton* m_finish = nullptr;
};

class ScrollCapturePreviewPanel final : public QWidget {
public:
    ScrollCapturePreviewPanel(ScrollCaptureHUDModel& model, Platform::WindowStack& stack);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScrollCaptureHUDModel& m_model;
};

// The three windows of one session, placed and shown on `screens`; closed when
// destroyed. The panel's buttons explain themselves through `tooltip`; the
// windows join `stack`. All must outlive the windows.
class ScrollCaptureChromeWindows final : public ScrollCaptureChrome {
public:
    ScrollCaptureChromeWindows(const QRectF& region, ScrollCaptureHUDModel& model, ScrollCaptureChromePorts actions,
                               Platform::ScreenList& screens, AnnotationTooltip& tooltip, Platform::WindowStack& stack);
    ~ScrollCaptureChromeWindows() override;
    void setBorderPaused(bool paused) override;

private:
    std::unique_ptr<ScrollBorderWindow> m_border;
    std::unique_ptr<ScrollCaptureHUDPanel> m_hud;
    std::unique_ptr<ScrollCapturePreviewPanel> m_preview;
    AnnotationTooltip& m_tooltip;
};

}  // namespace NebrikShared
