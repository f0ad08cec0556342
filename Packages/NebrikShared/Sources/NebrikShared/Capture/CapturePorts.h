#pragma once
// What the capture coordinator asks of the controllers and the output end it
// drives, each a narrow interface named by the operations it uses, so that the
// coordinator's rules can be exercised on fakes and the real controllers bound
// to them in a few lines. Main thread only, like the coordinator.
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace NebrikShared::CapturePorts {

// A finished capture the output end has delivered: a PNG or a recorded file,
// where it was saved, and the captured screen rectangle (y up) when known.
struct Delivery {
    struct Image {
        QByteArray png;
    };
    struct Media {
        QString path;
    };
    std::variant<Image, Media> content = Image{};
    std::optional<QString> filePath;
    bool copiedToClipboard = false;
    std::optional<QRectF> sourceRect;
};

// The host's output end: saves, copies and announces what it is given.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void deliver(const QByteArray& png, bool copyToClipboard) = 0;
    virtual void deliverFile(const QString& path) = 0;
    // Clears the clipboard and puts the PNG on it, marked as ours.
    virtual void writePNGToPasteboard(const QByteArray& png) = 0;
    // Called for every delivery the sink completes.
    std::function<void(const Delivery&)> onDelivered;
};

enum class RecordingState { idle, countingDown, starting, recording, paused, stopping };

class RecordingController {
public:
    virtual ~RecordingController() = default;
    virtual RecordingState state() const = 0;
    virtual void toggle() = 0;
    virtual void togglePause() = 0;
    virtual void beginFullScreen() = 0;
};

enum class AudioState { idle, recording, paused };
enum class AudioEnding { keep, discard };

struct FinishedAudio {
    QString path;
    QList<float> waveform;
    double duration = 0;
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
};

// The floating display of an audio recording.
class AudioRecordingHUD {
public:
    virtual ~AudioRecordingHUD() = default;
    virtual void show(std::function<void()> onPause, std::function<void()> onStop, std::function<void()> onDiscard) = 0;
    virtual void close() = 0;
    virtual void setPaused(bool paused) = 0;
};

// Recognises the text of a picture, later, on the main thread; `done` gets
// nothing when recognition failed. The returned function cancels it (a card
// that leaves takes its recognition with it).
using TextRecognizer =
    std::function<std::function<void()>(const QImage& image, std::function<void(std::optional<QString>)> done)>;

}  // namespace NebrikShared::CapturePorts
