#pragma once
// The chrome of one sticker on screen: one window of our own (X11 has no child
// windows) spanning the chrome row, which paints the three capsule panels
// and counts as the clear drag strip between them. It floats at the chrome
// level above the sticker, is transient for it, never takes key focus, and is
// moved by us whenever the sticker moves or changes size.
//
// A press on the capsules' background or between them drags the sticker (its
// window follows the session's frame, the chrome follows the sticker); presses
// on buttons and sliders stay with them. The controls read and write the
// sticker's session controller.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsConfiguration.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedWindowDragPointer.h"

#include <QPointer>
#include <QWidget>
#include <functional>

#include "Platform/Concurrency/Scheduler.h"

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class MediaPlayback;
class PinnedImageSessionController;
class PinnedImageChromeIconButtonView;

class PinnedImageControlsWindow final : public QWidget, public PinnedImageControlsOverlay {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onCopy;
        std::function<void()> onClose;
        // Absent: no edit button.
        std::function<void()> onEdit;
        std::function<void()> onRotate;
        std::function<void()> onToggleTextEditing;
        std::function<void()> onToggleImageTextSelection;
        std::function<void()> onToggleBrowsing;
        std::function<void()> onToggleFontSizeSlider;
    };

    static constexpr double fadeSeconds = 0.16;

    // `sticker` is the sticker's own window: the chrome stays transient for it
    // and a drag gives it key focus. `playback` is a video sticker's.
    PinnedImageControlsWindow(PinnedImageSessionController& session, PinnedImageControlsConfiguration configuration,
                              Actions actions, QWidget* sticker, Platform::Scheduler& scheduler,
                              Platform::WindowStack& stack, MediaPlayback* playback = nullptr);
    ~PinnedImageControlsWindow() override;

    void discard() override;

    // Null until the chrome first shows.
    Platform::FloatingWindow* floatingWindow() const { return m_floating; }
    double alpha() const { return m_alpha; }
    bool isDragging() const { return m_pointer.isPressed(); }
    // The capsule of a panel, for tests and screenshots; nullptr when absent.
    QWidget* panelWidget(Panel panel) const;

protected:
    QSizeF panelSize(Panel panel) const override;
    bool hasPanel(Panel panel) const override;
    void applyLayout(const PinnedImageChromeLayout::Frames& frames, const QRectF& strip) override;
    void fadeIn() override;
    void setAlpha(double alpha) override;
    void fadeOut() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();
    void refresh();
    void watch(QWidget* widget);
    void applyAlpha(double alpha);
    void animateTo(double target, std::function<void()> done);
    void showWindow();
    // The floating native window, made on first use.
    Platform::FloatingWindow& floating();
    void followSticker();

    QPointer<PinnedImageSessionController> m_session;
    PinnedImageControlsConfiguration m_configuration;
    Actions m_actions;
    QPointer<QWidget> m_sticker;
    QPointer<MediaPlayback> m_playback;
    Platform::Scheduler& m_scheduler;
    Platform::WindowStack& m_stack;
    Platform::FloatingWindow* m_floating = nullptr;

    QWidget* m_leading = nullptr;
    QWidget* m_middle = nullptr;
    QWidget* m_trailing = nullptr;
    // The controls that follow the session.
    std::function<void()> m_refresh;

    double m_alpha = 0;
    quint64 m_fadeGeneration = 0;
    Platform::ScheduledAction m_fadeStep;
    PinnedWindowDragPointer m_pointer;
};

}  // namespace NebrikShared
