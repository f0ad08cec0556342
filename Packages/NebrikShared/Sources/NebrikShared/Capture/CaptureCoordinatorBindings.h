#pragma once
// The capture coordinator's ports bound to the toolkit's real controllers, the
// capture card stack and the text recogniser. The capture toolkit makes them
// and hands them to its coordinator; each must outlive the coordinator. What
// passes through the region sessions, the scroll sessions and the translation
// cards is also told through their signals, to whoever else listens. Main
// thread.
#include "NebrikShared/Capture/CaptureCard/CaptureCardPanel.h"
#include "NebrikShared/Capture/CapturePorts.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

namespace Platform {
class Scheduler;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AudioRecordingController;
class AudioRecordingHUD;
class CaptureCardController;
class PresentationController;
class RecordingController;
class RegionScreenshotController;
class RegionTranslationController;
class ScrollCaptureController;

namespace CaptureBindings {

// Each session's start and what it hands back are signalled before the
// coordinator's callback has it.
class RegionSessions final : public QObject, public CapturePorts::RegionSessions {
    Q_OBJECT
public:
    explicit RegionSessions(RegionScreenshotController& regions) : m_regions(regions) {}
    ~RegionSessions() override;
    void capture(ResultCallback onResult) override;
    void captureText(std::function<void(const QString&)> onText) override;
    void translateRegion(ImageCallback onImage) override;
    void pickScrollRegion(PickCallback onPicked) override;
    void captureFullScreen(ResultCallback onResult) override;
    void setRequests(Requests requests) override;

Q_SIGNALS:
    // A picture, text, translation or scroll-pick session was asked for.
    void sessionStarting();
    void resultArrived(const NebrikShared::AnnotationResult& result, std::optional<QRectF> rect);
    void textArrived(const QString& text);
    void imageArrived(const QImage& image, const QRectF& rect);
    void scrollRegionPicked(const QRectF& rect, std::optional<uint32_t> window);
    // A full screen's picture: it has no session of its own.
    void fullScreenArrived(const NebrikShared::AnnotationResult& result, std::optional<QRectF> rect);

private:
    RegionScreenshotController& m_regions;
    // The mode requests this binding listens to, replaced by each setRequests.
    QList<QMetaObject::Connection> m_requests;
};

// A capture's start and end are signalled: just before and just after it
// starts, and its end before the coordinator's callback has it.
class ScrollSessions final : public QObject, public CapturePorts::ScrollSessions {
    Q_OBJECT
public:
    explicit ScrollSessions(ScrollCaptureController& scroll) : m_scroll(scroll) {}
    void start(const QRectF& rect, std::optional<uint32_t> window, ResultCallback onResult) override;

Q_SIGNALS:
    void captureStarting(const QRectF& rect, std::optional<uint32_t> window);
    void captureStarted(const QRectF& rect, std::optional<uint32_t> window);
    void captureEnded(const std::optional<QImage>& image, double scale, bool cancelled, bool mayBeMissing);

private:
    ScrollCaptureController& m_scroll;
};

class TranslationCards final : public QObject, public CapturePorts::TranslationCards {
    Q_OBJECT
public:
    explicit TranslationCards(RegionTranslationController& cards) : m_cards(cards) {}
    void dismissTransient() override;
    void present(const QImage& image, const QRectF& screenRect, CapturePorts::TranslationCardPorts actions) override;
    void setHostActions(std::function<std::optional<CapturePorts::TranslationCardPorts>()> provider) override;

Q_SIGNALS:
    // Just before the card for `image` is presented.
    void presenting(const QImage& image, const QRectF& screenRect);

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
