#pragma once
// The small floating bar of a recording of sound alone (236 × 38, "audio
// recording bar"): a dot, the time, the level meter, then pause or resume,
// discard and stop. It knows nothing of the recording: its owner shows it
// with the three actions, feeds it the time, the pause state and the levels,
// and closes it. It takes the pointer, never the focus; dragging its
// background moves it, and the place where it was closed is where it next
// appears, for the rest of the process. Main thread.
#include "NebrikShared/Capture/Recording/AudioHUDModel.h"

#include <QPoint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Platform {
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AudioHUDPanel;

class AudioRecordingHUD final {
public:
    static constexpr int kWidth = 236;
    static constexpr int kHeight = 38;

    // The bar first appears on `screens`' screen under the pointer.
    AudioRecordingHUD(Platform::ScreenList& screens, Platform::WindowStack& stack);
    ~AudioRecordingHUD();
    AudioRecordingHUD(const AudioRecordingHUD&) = delete;
    AudioRecordingHUD& operator=(const AudioRecordingHUD&) = delete;

    // The capture toolkit's bar; the program stops when none was made.
    static AudioRecordingHUD& shared();

    // Resets the model and takes the actions; builds and shows the bar unless
    // it is shown already (which then neither moves nor is made again).
    void show(std::function<void()> onPause, std::function<void()> onStop, std::function<void()> onDiscard);
    void report(float level) { m_model.report(level); }
    void update(double elapsed) { m_model.setElapsed(elapsed); }
    void setPaused(bool paused) { m_model.setPaused(paused); }
    void setSoundLost(bool lost) { m_model.setSoundLost(lost); }
    // Remembers where the bar is and closes it; nothing while hidden.
    void close();
    bool isVisible() const;

    const AudioHUDModel& model() const { return m_model; }
    // The bar's window while shown (tests, the harness).
    QWidget* window() const;

private:
    Platform::ScreenList& m_screens;
    Platform::WindowStack& m_stack;
    AudioHUDModel m_model;
    std::unique_ptr<AudioHUDPanel> m_panel;
    static std::optional<QPoint> s_lastOrigin;
};

}  // namespace NebrikShared
