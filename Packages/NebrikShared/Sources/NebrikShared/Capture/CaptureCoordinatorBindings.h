#pragma once
// The capture coordinator's ports bound to the toolkit's audio HUD,
// presentation, capture card stack and text recogniser (the region sessions,
// scroll sessions, translation cards, screen and audio recording each have a
// header of their own in CaptureBindings/). The capture toolkit makes
// them and hands them to its coordinator; each must outlive the coordinator.
// Main thread.
#include "NebrikShared/Capture/CaptureCard/CaptureCardPanel.h"
#include "NebrikShared/Capture/CapturePorts.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace Platform {
class Scheduler;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AudioRecordingHUD;
class CaptureCardController;
class PresentationController;

namespace CaptureBindings {

class AudioHUD final : public CapturePorts::AudioRecordingHUD {
public:
    explicit AudioHUD(NebrikShared::AudioRecordingHUD& hud) : m_hud(hud) {}
    void show(std::function<void()> onPause, std::function<void()> onStop, std::function<void()> onDiscard) override;
    void close() override;
    void setPaused(bool paused) override;
    void setElapsed(double seconds) override;
    void reportLevel(float level) override;
    void setSoundLost(bool lost) override;

private:
    NebrikShared::AudioRecordingHUD& m_hud;
};

// The countdown disc over the visible frame, its window in `stack`.
std::unique_ptr<CapturePorts::Countdown> makeCountdown(int seconds, Platform::Scheduler& scheduler,
                                                       Platform::WindowStack& stack);

// Presentation mode toggled from a capture session, and its snapshots.
class Presentation final : public CapturePorts::Presentation {
public:
    explicit Presentation(PresentationController& presentation) : m_presentation(presentation) {}
    void toggle() override;
    // The controller's snapshots' owner; a second call replaces it.
    void setOnSnapshot(std::function<void(const QByteArray& png)> onSnapshot) override;

private:
    PresentationController& m_presentation;
};

class CardStack final : public CapturePorts::CardStack {
public:
    explicit CardStack(CaptureCardController& cards) : m_cards(cards) {}
    std::shared_ptr<CapturePorts::CardHandle> show(const CaptureCardItem& item, const AppSettings& settings,
                                                   const std::optional<QString>& screen,
                                                   std::function<void()> onGone) override;
    // The maker of the panels cards are shown in; without one no card shows.
    void setPanelMaker(std::function<std::unique_ptr<CaptureCardPanel>()> make) { m_makePanel = std::move(make); }

private:
    CaptureCardController& m_cards;
    std::function<std::unique_ptr<CaptureCardPanel>()> m_makePanel;
};

// The screenshot recogniser, cancelled by the returned function.
CapturePorts::TextRecognizer textRecognizer();

}  // namespace CaptureBindings

}  // namespace NebrikShared
