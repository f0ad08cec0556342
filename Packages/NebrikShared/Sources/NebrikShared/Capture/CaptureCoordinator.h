#pragma once
// The one object through which a host starts the capture toolkit's modes and
// through which their results reach their places: the output sink, the
// annotation editor, stickers of the coordinator's own and, through the sink's
// delivery callback, capture cards.
//
// The coordinator drives the recording and audio controllers through the
// narrow interfaces of CapturePorts and only reads their states. It holds its
// sink strongly and its host weakly; every callback it hands out holds it
// through a QPointer, so releasing it ends every pending callback's effect
// (the audio display's updates and the failure report excepted). Main thread
// only; the drop shadow and the PNG of a scroll capture are made on the pool.
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/CaptureDelivery.h"
#include "NebrikShared/Capture/CaptureHost.h"
#include "NebrikShared/Capture/CaptureOutputSink.h"
#include "NebrikShared/Capture/CapturePorts.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Pasteboard;
class SavePanel;
class Scheduler;
class ScreenList;
class UserDefaults;
}  // namespace Platform

namespace NebrikAnnotation {
class PixelBufferPool;
}

namespace NebrikShared {

class PinnedImageManager;
struct PinnedStickerSnapshot;

// What the coordinator works with besides its sink and host.
struct CaptureCoordinatorServices {
    Platform::Scheduler* clock = nullptr;
    Platform::ScreenList* screens = nullptr;
    // "screenshotDropShadow".
    Platform::UserDefaults* defaults = nullptr;
    // The drop shadow's buffers; without it each shadow allocates its own.
    NebrikAnnotation::PixelBufferPool* pixels = nullptr;
    Platform::SavePanel* savePanel = nullptr;
    Platform::Pasteboard* pasteboard = nullptr;
    CapturePorts::RecordingController* recording = nullptr;
    CapturePorts::AudioRecordingController* audio = nullptr;
    CapturePorts::AudioRecordingHUD* audioHUD = nullptr;
    CapturePorts::RegionSessions* regions = nullptr;
    CapturePorts::ScrollSessions* scroll = nullptr;
    CapturePorts::TranslationCards* translationCards = nullptr;
    CapturePorts::Presentation* presentation = nullptr;
    CapturePorts::CardStack* cards = nullptr;
    std::function<std::unique_ptr<CapturePorts::Countdown>(int seconds)> makeCountdown;
    CapturePorts::TextRecognizer recognizeText;
    std::function<bool()> translationAvailable;
    // The localisation key of why translation is not available.
    std::function<QString()> translationUnavailableReason;
    // The translation diagnostics.
    std::function<void(const QString&)> translationLog;
    // A localised text for that many seconds.
    std::function<void(const QString& text, double seconds)> toast;
    // An error or a recording cut short, which no later toast hides before its
    // time is over; unset: `toast`.
    std::function<void(const QString& text, double seconds)> notice;
    std::function<void()> beep;
    // The screenshot diagnostics log, and the system log.
    std::function<void(const QString&)> log;
    std::function<void(const QString&)> systemLog;
    // Opening and showing files; moving one to the trash (after asking), with
    // whether it was moved.
    std::function<void(const QString& path)> openFile;
    std::function<void(const QString& path)> revealFile;
    std::function<void(const QString& path, std::function<void(bool)> done)> trash;
};

class CaptureCoordinator : public QObject {
    Q_OBJECT
public:
    // Pinned screenshots shadowed and remembered undecorated, at most.
    static constexpr int undecoratedMemorySize = 4;

    CaptureCoordinator(CaptureOutputSink& sink, CaptureHost* host, std::function<AppSettings()> settings,
                       CaptureCoordinatorServices services, const PinnedStickerEnvironment& stickers);
    ~CaptureCoordinator() override;

    // Runs `then` after `seconds` on the clock; at once, before returning, for
    // 0 or less.
    static void delay(Platform::Scheduler& clock, double seconds, std::function<void()> then);

    CaptureOutputSink& sink() const { return m_sink; }
    PinnedImageManager& pinnedImages() const { return *m_pinnedImages; }
    const CaptureCoordinatorServices& services() const { return m_services; }
    AppSettings settings() const { return m_settings(); }

    // After every change of the recording or audio state, and with the
    // elapsed seconds of either kind of recording.
    std::function<void()> onRecordingStateChange;
    std::function<void(double)> onRecordingTick;

    // Installs the callbacks on the controllers, the translation cards and the
    // sink; a second call replaces them.
    void start();

    // The host's preparation, or the delay alone without a host.
    void prepare(double extraDelay, std::function<void()> body);

    // Capture modes; each returns at once, and each ends a delayed capture
    // still counting down (or waiting for its session).
    void captureRegion(double extraDelay);
    // Without seconds, the settings' delay; 0 or less opens the session at once.
    void captureRegionAfterDelay(std::optional<int> seconds);
    // Ends a delayed capture: its countdown and the session it would open.
    // Whether one was counting down or waiting for its session.
    bool cancelDelayedCapture();
    bool isCountingDown() const { return bool(m_delayCountdown); }
    // Counting down, or at zero with its session not yet open.
    bool hasDelayedCapture() const { return m_delayCountdown || m_delayPending; }
    void captureText(double extraDelay);
    void translateRegion(double extraDelay);
    void captureFullScreen(double extraDelay);
    void captureScrolling(double extraDelay);
    CapturePorts::TranslationCardPorts translationCardActions();

    // The card for a delivery (the sink's callback once started).
    void presentCaptureCard(const CaptureDelivery& delivery);
    // The screen a card opens on: the first that the capture's rectangle
    // meets; none (the one under the pointer) without one.
    std::optional<QString> screenForCard(const CaptureDelivery& delivery) const;
    // Card recognitions still running.
    int runningRecognitions() const;

    // Recording and audio.
    bool isRecording() const;
    CapturePorts::RecordingState recordingState() const;
    CapturePorts::AudioState audioRecordingState() const;
    bool isRecordingAnything() const;
    void toggleRecording();
    void recordFullScreen();
    void toggleRecordingPause();
    void toggleAudioRecording();
    void toggleAudioRecordingPause();
    void discardAudioRecording();
    // The audio controller's failure: logged, its display closed, and the
    // person told, with where the partial recording was kept when it was.
    static void reportAudioFailure(const CaptureCoordinatorServices& services, const QString& description,
                                   const std::optional<QString>& partialPath, const QString& notice = {});
    // The sound server went away (false) or came back: the bar shows it, the
    // person is told at once, the log says when.
    static void reportSoundServer(const CaptureCoordinatorServices& services, bool present);

    // Results.
    void applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame, bool freshCapture,
                               std::optional<double> captureScale);
    void annotate(const QImage& image, double scale, bool translating, bool freshCapture);
    void annotateClipboardImage();
    // `mayBeMissing`: the toast and the card say that part of the page may be missing.
    void deliverScrollCapture(const std::optional<QImage>& image, double scale, bool canceled,
                              bool mayBeMissing = false);

    // Pinning.
    void pin(const QList<PinnedContentPayload>& payloads, bool notifyHost);
    void pinAnnotatedImage(const QByteArray& png, std::optional<QRectF> frame);
    void pinRecordedCapture(const QString& path, const QRectF& frame);
    void pinFromCard(const QImage& image, const std::optional<QByteArray>& png, const std::optional<QString>& filePath,
                     bool isVideo, std::optional<QRectF> frame);
    // Whether a sticker's closing is one worth telling: stickers opened only to
    // be annotated were never announced as pinned, so their closing is not.
    bool wasAnnounced(const QUuid& sticker) const { return m_announced.contains(sticker); }

    // The undecorated memory.
    struct Undecorated {
        QByteArray png;
        double scale = 1;
    };
    void rememberUndecorated(const QByteArray& png, double scale, const QByteArray& decorated);
    std::optional<Undecorated> undecoratedCapture(const QByteArray& decorated) const;

Q_SIGNALS:
    // Closing of a sticker that was announced as pinned; what the host and the
    // card listen to instead of the manager's own report.
    void pinnedStickerWillClose(const NebrikShared::PinnedStickerSnapshot& snapshot);
    // A delayed capture's countdown of that many seconds begins.
    void countdownStarted(int seconds);
    // A mode found nothing it could work on, and beeped.
    void declined();

private:
    void beep();
    void announceCapturedText(const QString& text);
    // The region session; for a delayed capture, only while `delayed` is
    // still the delay generation.
    void openRegionSession(double extraDelay, std::optional<quint64> delayed);
    void beginScrollSession(const QRectF& rect, std::optional<uint32_t> window);
    void toast(const char* key, double seconds = 1.6) const;
    // afterSink runs right after the sink was handed the picture; `image` is
    // the PNG's picture when at hand (null otherwise), spared a decode.
    void route(const QByteArray& png, const QImage& image, AnnotationAction action, std::optional<QRectF> pinFrame,
               bool freshCapture, std::optional<double> captureScale, std::function<void()> afterSink);
    void deliver(const QByteArray& png, AnnotationAction action, std::optional<QRectF> pinFrame,
                 const std::function<void()>& afterSink);
    void startDropShadow(const QByteArray& png, const QImage& image, AnnotationAction action,
                         std::optional<QRectF> pinFrame, double scale, std::function<void()> afterSink);
    void saveWithPanel(const QByteArray& png);
    void pinPayload(const PinnedContentPayload& payload, std::optional<QRectF> frame);
    double shadowScale(std::optional<QRectF> captureRect) const;

    CaptureOutputSink& m_sink;
    std::unique_ptr<CapturePorts::Countdown> m_delayCountdown;
    // Counts cancellations of delayed captures: a countdown or a session
    // started under an older one is stale.
    quint64 m_delayGeneration = 0;
    // A countdown reached zero and its session waits for the host.
    bool m_delayPending = false;
    // The cards on screen, with their recognitions while they run.
    struct ShownCard {
        std::shared_ptr<CapturePorts::CardHandle> handle;
        std::function<void()> cancelRecognition;
        bool answered = false;
    };
    QHash<quint64, ShownCard> m_shownCards;
    quint64 m_nextCard = 1;
    QPointer<CaptureHost> m_host;
    std::function<AppSettings()> m_settings;
    CaptureCoordinatorServices m_services;
    std::unique_ptr<PinnedImageManager> m_pinnedImages;
    struct UndecoratedEntry {
        QByteArray decorated;
        QByteArray png;
        double scale = 1;
    };
    QList<UndecoratedEntry> m_undecorated;
    // The line a picture's card shows, by the picture's PNG, until its card comes.
    QList<std::pair<QByteArray, QString>> m_cardNotes;
    QSet<QUuid> m_announced;
};

}  // namespace NebrikShared
