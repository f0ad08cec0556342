#pragma once
// The capture coordinator's ports bound to the toolkit's real controllers, the
// capture card stack and the text recogniser. A host makes the ones it needs
// and hands their addresses to the coordinator's services; each must outlive
// the coordinator. Main thread.
#include "NebrikShared/Capture/CaptureCard/CaptureCardPanel.h"
#include "NebrikShared/Capture/CapturePorts.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <memory>

namespace Platform {
class Scheduler;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AudioRecordingController;
class AudioRecordingHUD;
class CaptureCardController;
class RecordingController;
class RegionScreenshotController;
class RegionTranslationController;
class ScrollCaptureController;

namespace CaptureBindings {

class RegionSessions final : public CapturePorts::RegionSessions {
public:
    explicit RegionSessions(RegionScreenshotController& regions) : m_regions(regions) {}
    ~RegionSessions() override;
    void capture(ResultCallback onResult) override;
    void captureText(std::function<void(const QString&)> onText) override;
    void translateRegion(ImageCallback onImage) override;
    void pickScrollRegion(PickCallback onPicked) override;
    void captureFullScreen(ResultCallback onResult) override;
    void setRequests(Requests requests) override;

private:
    RegionScreenshotController& m_regions;
    // The mode requests this binding listens to, replaced by each setRequests.
    QList<QMetaObject::Connection> m_requests;
};

class ScrollSessions final : public CapturePorts::ScrollSessions {
public:
    explicit ScrollSessions(ScrollCaptureController& scroll) : m_scroll(scroll) {}
    void start(const QRectF& rect, std::optional<uint32_t> window, ResultCallback onResult) override;

private:
    ScrollCaptureController& m_scroll;
};

class TranslationCards final : public CapturePorts::TranslationCards {
public:
    explicit TranslationCards(RegionTranslationController& cards) : m_cards(cards) {}
    void dismissTransient() override;
    void present(const QImage& image, const QRectF& screenRect, CapturePorts::TranslationCardPorts actions) override;
    void setHostActions(std::function<std::optional<CapturePorts::TranslationCardPorts>()> provider) override;

private:
    RegionTranslationController& m_cards;
};

class Recording final : public CapturePorts::RecordingController {
public:
    explicit Recording(NebrikShared::RecordingController& controller) : m_controller(controller) {}
    CapturePorts::RecordingState state() const override;
    void toggle() override;
    void togglePause() override;
    void beginFullScreen() override;
    void setCallbacks(Callbacks callbacks) override;

private:
    NebrikShared::RecordingController& m_controller;
    // Holds the connections to the controller's signals; replaced with the callbacks.
    std::unique_ptr<QObject> m_listening;
};

class AudioRecording final : public CapturePorts::AudioRecordingController {
public:
    explicit AudioRecording(NebrikShared::AudioRecordingController& controller) : m_controller(controller) {}
    CapturePorts::AudioState state() const override;
    void start(const AppSettings& settings) override;
    void stop(CapturePorts::AudioEnding ending) override;
    void togglePause() override;
    void confirmDiscard(std::function<void()> then) override;
    std::optional<CapturePorts::FinishedAudio> lastFinished() const override;
    void setCallbacks(Callbacks callbacks) override;

private:
    NebrikShared::AudioRecordingController& m_controller;
    // Holds the connections to the controller's signals; replaced with the callbacks.
    std::unique_ptr<QObject> m_listening;
};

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

class CardStack final : public CapturePorts::CardStack {
public:
    explicit CardStack(CaptureCardController& cards) : m_cards(cards) {}
    std::shared_ptr<CapturePorts::CardHandle> show(const CaptureCardItem& item, const AppSettings& settings,
                                                   const std::optional<QString>& screen,
                                                   std::function<void()> onGone) override;
    // The maker of the panels cards are shown in (the stack's own without one).
    std::function<std::unique_ptr<CaptureCardPanel>()> makePanel;

private:
    CaptureCardController& m_cards;
};

// The screenshot recogniser, cancelled by the returned function.
CapturePorts::TextRecognizer textRecognizer();

}  // namespace CaptureBindings

}  // namespace NebrikShared
