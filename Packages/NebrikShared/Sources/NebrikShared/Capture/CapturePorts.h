#pragma once
// What the capture coordinator asks of the controllers and the output end it
// drives, each a narrow interface named by the operations it uses, so that the
// coordinator's rules can be exercised on fakes and the real controllers bound
// to them in a few lines. Main thread only, like the coordinator.
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardModel.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared::CapturePorts {

enum class RecordingState { idle, countingDown, starting, recording, paused, stopping };

class RecordingController {
public:
    virtual ~RecordingController() = default;
    virtual RecordingState state() const = 0;
    virtual void toggle() = 0;
    virtual void togglePause() = 0;
    virtual void beginFullScreen() = 0;
    // What the controller reports; each replaces the one before.
    struct Callbacks {
        std::function<void()> onStateChange;
        std::function<void(double elapsed)> onTick;
        std::function<void(const QString& file, const QRectF& frame)> onPinCapture;
        std::function<void(const QString& file)> onDeliverFile;
    };
    virtual void setCallbacks(Callbacks callbacks) = 0;
};

enum class AudioState { idle, recording, paused };
enum class AudioEnding { keep, discard };

struct FinishedAudio {
    QString path;
    QList<float> waveform;
    double duration = 0;
    // What the person is told of it beside its card (a recording cut short
    // by a full disk); empty for none.
    QString notice;
};

class AudioRecordingController {
public:
    virtual ~AudioRecordingController() = default;
    virtual AudioState state() const = 0;
    virtual void start(const AppSettings& settings) = 0;
    virtual void stop(AudioEnding ending) = 0;
    virtual void togglePause() = 0;
    // Asks whether to discard; confirmed: stops with discard, then `then`.
    virtual void confirmDiscard(std::function<void()> then) = 0;
    virtual std::optional<FinishedAudio> lastFinished() const = 0;
    struct Callbacks {
        std::function<void(AudioState)> onStateChange;
        std::function<void(double elapsed)> onTick;
        std::function<void(float level)> onAudioLevel;
        std::function<void(const QString& file)> onFinished;
        // The failure's description, where the partial recording was kept, and
        // what the person is told instead of a plain failure (which source is
        // missing, or that nothing could be saved; empty: nothing more to say).
        std::function<void(const QString& description, const std::optional<QString>& partialPath,
                           const QString& notice)>
            onFailure;
        // The sound server went away while recording (false) or came back.
        std::function<void(bool present)> onSoundServer;
    };
    virtual void setCallbacks(Callbacks callbacks) = 0;
};

// The floating display of an audio recording.
class AudioRecordingHUD {
public:
    virtual ~AudioRecordingHUD() = default;
    virtual void show(std::function<void()> onPause, std::function<void()> onStop, std::function<void()> onDiscard) = 0;
    virtual void close() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setElapsed(double seconds) = 0;
    virtual void reportLevel(float level) = 0;
    // Shows that the sound server is gone (silence is being recorded).
    virtual void setSoundLost(bool /*lost*/) {}
};

// The selection overlay's sessions, one per mode. Each calls back once with
// its result (a cancelled annotation included); the text and translate
// sessions do not call back when cancelled.
class RegionSessions {
public:
    using ResultCallback = std::function<void(const AnnotationResult& result, std::optional<QRectF> rect)>;
    using ImageCallback = std::function<void(const QImage& image, const QRectF& rect)>;
    using PickCallback = std::function<void(const QRectF& rect, std::optional<uint32_t> window)>;
    virtual ~RegionSessions() = default;
    virtual void capture(ResultCallback onResult) = 0;
    virtual void captureText(std::function<void(const QString&)> onText) = 0;
    virtual void translateRegion(ImageCallback onImage) = 0;
    virtual void pickScrollRegion(PickCallback onPicked) = 0;
    // The display under the pointer, without an overlay.
    virtual void captureFullScreen(ResultCallback onResult) = 0;
    // What a running session hands on when the person switched its mode with
    // its keys, so its starter gave no callback for it.
    struct Requests {
        ResultCallback onAnnotationResult;
        PickCallback onScrollCaptureRequested;
        ImageCallback onTranslationCardRequested;
        std::function<void()> onAudioRecordRequested;
        std::function<void()> onPresentationRequested;
        std::function<void(const QString&)> onTextCaptureRequested;
    };
    virtual void setRequests(Requests requests) = 0;
};

// A long capture of a scrolled region: `onResult` once with the picture (none
// when nothing could be grabbed), its scale, and whether it was cancelled.
class ScrollSessions {
public:
    // `mayBeMissing`: part of the page may be missing from the picture.
    using ResultCallback =
        std::function<void(std::optional<QImage> image, double scale, bool cancelled, bool mayBeMissing)>;
    virtual ~ScrollSessions() = default;
    virtual void start(const QRectF& rect, std::optional<uint32_t> window, ResultCallback onResult) = 0;
};

// What the translation cards ask of their host: copying a text, and pinning one
// (its title, and the rectangle it came from).
struct TranslationCardPorts {
    std::function<void(const QString& text)> copyText;
    std::function<void(const QString& text, const QString& title, const QRectF& anchor)> pin;
};

class TranslationCards {
public:
    virtual ~TranslationCards() = default;
    // Closes the cards that are not kept on screen.
    virtual void dismissTransient() = 0;
    virtual void present(const QImage& image, const QRectF& screenRect, TranslationCardPorts actions) = 0;
    // The actions of cards opened from elsewhere (the history); none once the host is gone.
    virtual void setHostActions(std::function<std::optional<TranslationCardPorts>()> provider) = 0;
};

// The seconds of a delayed capture counting down on screen; `done` runs once
// at zero and never after cancel().
class Countdown {
public:
    virtual ~Countdown() = default;
    virtual void run(const QRectF& over, std::function<void()> done) = 0;
    virtual void cancel() = 0;
};

// The presentation mode: started or stopped, and its snapshots.
class Presentation {
public:
    virtual ~Presentation() = default;
    virtual void toggle() = 0;
    virtual void setOnSnapshot(std::function<void(const QByteArray& png)> onSnapshot) = 0;
};

// One card on screen; does nothing once the card is gone.
class CardHandle {
public:
    virtual ~CardHandle() = default;
    virtual void update(const CaptureCardItem& item, const AppSettings& settings) = 0;
    virtual void dismiss() = 0;
};

// The stack of capture cards. `screen` names the screen (none: the one under
// the pointer); `onGone` runs once when the card leaves, however it leaves.
class CardStack {
public:
    virtual ~CardStack() = default;
    virtual std::shared_ptr<CardHandle> show(const CaptureCardItem& item, const AppSettings& settings,
                                             const std::optional<QString>& screen, std::function<void()> onGone) = 0;
};

// Recognises the text of a picture, later, on the main thread; `done` gets
// nothing when recognition failed. The returned function cancels it (a card
// that leaves takes its recognition with it).
using TextRecognizer =
    std::function<std::function<void()>(const QImage& image, std::function<void(std::optional<QString>)> done)>;

}  // namespace NebrikShared::CapturePorts
