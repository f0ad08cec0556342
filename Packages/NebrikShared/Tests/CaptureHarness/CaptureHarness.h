#pragma once
// The capture harness's D-Bus object: starts the toolkit's modes, and reports
// what happens as one JSON line per event on standard output and as the Event
// signal. The interface is described in docs/capture-harness.md.
#include <QDBusContext>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"

#include <QRectF>
#include <optional>

namespace NebrikShared {
class CaptureCoordinator;
class CaptureToolkit;
class PinnedImageManager;
class SystemDisplayCapturer;
struct PinnedImagePayload;
}  // namespace NebrikShared

namespace CaptureHarness {
class LiveMode;
}

namespace CaptureHarness {

class AnchorHost;
class RecordMode;
class CameraMode;
class EffectsPreviewMode;
class ArmedBarMode;
class RecordingMode;
class PresentationMode;
class CardMode;
class AudioMode;
class PresentingMode;

inline const QString serviceName = QStringLiteral("app.nebrik.CaptureHarness");
inline const QString objectPath = QStringLiteral("/app/nebrik/CaptureHarness");
inline const QString unknownModeError = QStringLiteral("app.nebrik.CaptureHarness.Error.UnknownMode");

class Harness final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.nebrik.CaptureHarness")
public:
    // Runs `toolkit`'s modes. Recordings are written in `recordingsFolder`
    // until they are delivered.
    // Pinned captures appear next to `host`'s window, the toolkit's host.
    Harness(NebrikShared::CaptureToolkit& toolkit, AnchorHost& host, QString saveFolder, QElapsedTimer clock,
            QString recordingsFolder = {}, QObject* parent = nullptr);
    ~Harness() override;

    // One event line: `event` and `t` are added here.
    void report(const QString& event, QJsonObject fields);

public Q_SLOTS:
    QString Start(const QString& mode, const QVariantMap& options);
    void Stop();
    void Cancel();
    QStringList Modes();
    void Quit();

Q_SIGNALS:
    void Event(const QString& json);

private:
    friend struct Coordination;
    // A mode's start: false when it refuses its options (InvalidArgs with the message).
    using Mode = std::function<bool(const QString& id, const QVariantMap& options, QString& error)>;

    bool displays(const QString& id, const QVariantMap& options, QString& error);
    bool window(const QString& id, const QVariantMap& options, QString& error);
    bool windows(const QString& id, const QVariantMap& options, QString& error);
    bool toast(const QString& id, const QVariantMap& options, QString& error);
    // Region sessions (CaptureHarness+Sessions.cpp).
    bool text(const QString& id, const QVariantMap& options, QString& error);
    bool translate(const QString& id, const QVariantMap& options, QString& error);
    // Scroll capture, after a pick or of a `rect` (ScrollMode.cpp).
    bool translateImage(const QString& id, const QVariantMap& options, QString& error);  // TranslateCardMode.cpp
    bool cardControls(const QString& id, const QVariantMap& options, QString& error);    // TranslateCardMode.cpp
    bool scroll(const QString& id, const QVariantMap& options, QString& error);
    // The capture's end: a picture, or (reported already) none or cancelled.
    using ScrollFinish = std::function<void(std::optional<QImage> image, double scale, bool cancelled)>;
    void startScrollCapture(const QString& id, const QRectF& global, std::optional<uint32_t> window,
                            ScrollFinish finish);
    // A capture's reporting: its frames from just before it starts (whether
    // one ran already), its `shown` line, and its end without a picture.
    bool watchScrollCapture(const QString& id);
    void scrollCaptureStarted(const QString& id, const QRectF& global, std::optional<uint32_t> window, bool wasRunning);
    // Whether the capture ended with a picture still the id's.
    bool scrollCaptureEnded(const QString& id, const std::optional<QImage>& image, bool cancelled);
    void scrollThroughCoordinator(const QString& id);
    bool fullscreen(const QString& id, const QVariantMap& options, QString& error);
    // The annotate session and the finish of its annotation (RegionMode.cpp).
    bool region(const QString& id, const QVariantMap& options, QString& error);
    // Where the open region editor's translate row and its target menu are.
    bool editorControls(const QString& id, const QVariantMap& options, QString& error);
    void setUpRegionStage();
    // The recording target picker, reporting what a recording would record.
    bool record(const QString& id, const QVariantMap& options, QString& error);
    QJsonObject recordingRegion(const QRectF& rect, std::optional<uint32_t> window,
                                NebrikShared::RecordingFormat format, bool pinAfterGIF) const;
    void setUpSessions();
    void beginSession(const QString& id, const QString& mode);
    // The session's result is on its way: no `cancelled` for it.
    bool claimSession(const QString& id);
    void sessionResult(const QString& id, const QString& mode, const QString& kind, QJsonObject fields);
    bool live(const QString& id, const QVariantMap& options, QString& error);  // LiveMode.cpp
    bool recordMovie(const QString& id, const QVariantMap& options, QString& error);
    bool camera(const QString& id, const QVariantMap& options, QString& error);  // CameraMode.cpp
    bool cameras(const QString& id, const QVariantMap& options, QString& error);
    bool effectsPreview(const QString& id, const QVariantMap& options, QString& error);
    bool gif(const QString& id, const QVariantMap& options, QString& error);  // CaptureHarness+Gif.cpp
    bool armedBar(const QString& id, const QVariantMap& options, QString& error);
    bool recording(const QString& id, const QVariantMap& options, QString& error);  // CaptureHarness+Recording.cpp
    bool recordingPause(const QString& id, const QVariantMap& options, QString& error);
    void setUpRecording();
    bool deliver(const QString& id, const QVariantMap& options, QString& error);
    bool deliverFile(const QString& id, const QVariantMap& options, QString& error);
    // Sound alone: audio, audioPause, audioDiscard, microphones, playAudio (CaptureHarness+Audio.cpp).
    void setUpAudio();
    // The presentation modes, added last (CaptureHarness+Presentation.cpp).
    void setUpPresentation();
    // The toolkit's capture coordinator observed, and the modes that start
    // through it (CaptureHarness+Coordinator.cpp).
    void setUpCoordinator();
    NebrikShared::CaptureCoordinator& coordinator() const;
    bool regionAfterDelay(const QString& id, const QVariantMap& options, QString& error);
    bool cancelDelay(const QString& id, const QVariantMap& options, QString& error);
    // A new capture replaces a delayed one: its id ends `cancelled`.
    void endDelayedCapture();
    // Whether a region session shows or starts, with the refusal to give.
    bool sessionShown(QString& error);
    bool annotateClipboard(const QString& id, const QVariantMap& options, QString& error);
    bool pin(const QString& id, const QVariantMap& options, QString& error);
    void pinPictures(const QString& id, const QList<NebrikShared::PinnedImagePayload>& pictures, bool notifyHost);
    bool anchor(const QString& id, const QVariantMap& options, QString& error);

    void result(const QString& id, const QString& mode, const QString& kind, QJsonObject fields);
    void errorResult(const QString& id, const QString& mode, const QString& message);
    // Writes the picture as PNG off the main thread, then calls back with its
    // path (empty on failure).
    void savePng(const QImage& image, const QString& name, std::function<void(QString)> done);
    bool isCancelled(const QString& id) const { return m_cancelled.contains(id); }

    NebrikShared::CaptureToolkit& m_toolkit;
    AnchorHost& m_host;
    QString m_saveFolder;
    QElapsedTimer m_clock;
    int m_nextId = 1;
    QHash<QString, Mode> m_modes;
    QStringList m_modeOrder;
    // Started and not finished, with their mode.
    QHash<QString, QString> m_running;
    QStringList m_cancelled;
    // When each Start was called, on the harness's clock.
    QHash<QString, qint64> m_startedAt;
    std::unique_ptr<NebrikShared::SystemDisplayCapturer> m_capturer;
    // The region session running, if any, and whether its result was claimed.
    QString m_sessionId;
    QString m_sessionMode;
    bool m_sessionClaimed = false;
    // The bar of the region editor opened last, while it lives.
    QPointer<QWidget> m_editorBar;
    std::unique_ptr<LiveMode> m_live;
    RecordMode* m_record = nullptr;
    CameraMode* m_camera = nullptr;
    EffectsPreviewMode* m_effectsPreview = nullptr;
    ArmedBarMode* m_armedBar = nullptr;
    RecordingMode* m_recording = nullptr;
    PresentationMode* m_presentation = nullptr;
    // The output end: deliveries and their capture cards (CardMode.cpp).
    CardMode* m_cards = nullptr;
    AudioMode* m_audio = nullptr;
    PresentingMode* m_presenting = nullptr;
    struct Coordination;
    // Shared so that it may be released where it is incomplete.
    std::shared_ptr<Coordination> m_coordination;
};

}  // namespace CaptureHarness
