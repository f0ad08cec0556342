#pragma once
// The recording controller's windows on this desktop: brackets, countdown,
// control bar and progress panel.
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"

#include <QPointer>

namespace Platform {
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class RecordingBracketsWindow;
class RecordingCountdownWindow;
class RecordingHUDPanel;
class RecordingProgressWindow;

class RecordingChrome final : public RecordingChromePort {
public:
    // The windows join `stack`.
    RecordingChrome(Platform::Scheduler& scheduler, Platform::ScreenList& screens, Platform::WindowStack& stack);
    ~RecordingChrome() override;
    void showBrackets(const QRectF& region) override;
    void moveBrackets(const QRectF& region) override;
    void setBracketsPaused(bool paused) override;
    void hideBrackets() override;
    void runCountdown(int seconds, const QRectF& over, std::function<void()> done) override;
    void cancelCountdown() override;
    void showBar(const QRectF& region, RecordingHUDModel& model, RecordingBarPorts actions) override;
    void repositionBar(const QRectF& region) override;
    void closeBar() override;
    std::optional<QRectF> barFrame() const override;
    void showProgress(const QString& text) override;
    void updateProgress(double fraction) override;
    void closeProgress() override;

    RecordingHUDPanel* bar() const;

private:
    Platform::Scheduler& m_scheduler;
    Platform::ScreenList& m_screens;
    Platform::WindowStack& m_stack;
    QPointer<RecordingBracketsWindow> m_brackets;
    QPointer<RecordingCountdownWindow> m_countdown;
    QPointer<RecordingHUDPanel> m_bar;
    QPointer<RecordingProgressWindow> m_progress;
};

}  // namespace NebrikShared
