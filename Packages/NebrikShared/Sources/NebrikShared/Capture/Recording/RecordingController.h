#pragma once
// The single owner of a screen recording: arming, countdown, the running
// recording with its bar and brackets, pause, and stop or cancel with the
// delivery of the file. Main thread only; every reply that comes back later
// is guarded, so a controller that is gone ignores it.
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"
#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QSize>

namespace NebrikShared {

class RecordingController : public QObject {
    Q_OBJECT
public:
    enum class State { idle, countingDown, starting, recording, paused, stopping };
    static QString stateName(State state);

    explicit RecordingController(RecordingControllerPorts ports, QObject* parent = nullptr);
    ~RecordingController() override;

    State state() const { return m_state; }
    bool isRecording() const;

    // Requests with one owner, the capture coordinator, each set by its one
    // setter. Asked to pin a delivered GIF over the recorded rectangle when
    // the session's pin choice is on.
    void setOnPinCapture(std::function<void(const QString& file, const QRectF& rect)> onPinCapture);
    // Takes every delivered file; unset, the file goes to the clipboard.
    void setOnDeliverFile(std::function<void(const QString& file)> onDeliverFile);

    // Start (through the region overlay), abort the countdown, or stop.
    void toggle();
    void beginFullScreen();
    void startFromPicker(const QRectF& screenRect, std::optional<uint32_t> windowID, RecordingFormat format,
                         bool pinAfterGIF);
    void togglePause();
    void stopAndDeliver();
    void cancelRecording();

    // What the last stop delivered, set before `delivering` is told.
    struct Delivery {
        QString file;
        QSize pixelSize;
        // What the file holds: seconds, and frames (a GIF's own).
        double duration = 0;
        int64_t frames = 0;
        int64_t dropped = 0;
        // Why writing stopped early (a full disk); the file holds what reached the disk.
        QString writeError;
    };
    const std::optional<Delivery>& lastDelivery() const { return m_lastDelivery; }

    // What the session shows; null outside a recording.
    RecordingHUDModel* hudModel() const { return m_hudModel.get(); }
    std::optional<RecordingTarget> sessionTarget() const { return m_target; }
    // The effects overlay's window while a session shows it, for the engine
    // to keep in the picture.
    std::optional<uint32_t> effectsOverlayWindowID() const
    {
        return m_effectsSetUp ? m_ports.effects->overlayWindowID() : std::nullopt;
    }
    double currentElapsed() const;
    // A drag of the bar's grip, as an offset from where it began (y up).
    void moveRegion(QSizeF offset);
    // The session's drawing layer; null outside a recording, without a
    // compositor, or once the capture refused it.
    RecordingDrawingLayerPort* drawingLayer() const { return m_drawing.get(); }

Q_SIGNALS:
    // After every assignment of the state; several may listen.
    void stateChanged();
    // The elapsed recording time in seconds, on every tick.
    void ticked(double elapsed);
    // A finished file, just before it goes to its owner (or the clipboard).
    void delivering(const QString& file);
    // A delivered GIF to pin over `rect`, just before the owner is asked to.
    void pinning(const QString& file, const QRectF& rect);
    // A stop that delivered no file (the GIF kept as a movie aside), or a
    // start that was refused: why, and where what was recorded stays (empty:
    // nowhere). Told before the state goes back to idle.
    void failing(const QString& error, const QString& kept);

private:
    void setState(State state);
    void arm(RecordingTarget target, RecordingFormat format, bool pinAfterGIF);
    void abortCountdown();
    // The session's engine, with its callbacks.
    void makeEngine();
    void startEngine(const RecordingTarget& target);
    void presentRecordingUI(const QRectF& region);
    void setUpEffects(const QRectF& region);
    void tick();
    void teardownRecordingUI();
    // What the engine's stop gave, beside the delivery's outcome.
    struct Stopped {
        double duration = 0;
        int64_t frames = 0;
        int64_t dropped = 0;
        QString writeError;
        // A GIF was asked for and a movie was delivered instead.
        bool movieForGIF = false;
    };
    void finish(const RecordingDeliveryOutcome& outcome, const Stopped& stopped, std::optional<QRectF> pinRect);
    void finalizeDelivery(const Delivery& delivery, bool movieForGIF);
    Platform::Scheduler& scheduler() const;

    // The overlays kept in the picture, presentation mode and window
    // following (RecordingController+Overlays.cpp).
    enum class WhitelistRefresh { presentationChanged, sessionStart, cameraChanged };
    void setUpCapturedOverlays(const QRectF& region);
    void observePresentationMode();
    void stopObservingPresentationMode();
    void presentationChanged();
    void refreshOverlayWhitelist(WhitelistRefresh origin);
    void startFollowingCapturedWindow();
    void followCapturedWindow();
    void scheduleWindowFollow();
    // Moves the chrome, the layers and the captured area to the target's rectangle.
    void repointCapture(const RecordingTarget& next);
    void tearDownCapturedOverlays();
    // Whether the presentation mode kept in step (if any) is on.
    bool presentationActive() const;
    QList<LiveContextMenuEffectRow> effectRows() const;

    RecordingControllerPorts m_ports;
    State m_state = State::idle;
    std::function<void(const QString& file, const QRectF& rect)> m_onPinCapture;
    std::function<void(const QString& file)> m_onDeliverFile;
    std::unique_ptr<RecordingEnginePort> m_engine;
    std::unique_ptr<RecordingHUDModel> m_hudModel;
    std::optional<Delivery> m_lastDelivery;
    bool m_bracketsShown = false;
    bool m_cameraSetUp = false;
    bool m_effectsSetUp = false;
    Platform::ScheduledAction m_tick;
    std::optional<double> m_startedAt;
    double m_pausedAccumulated = 0;
    std::optional<double> m_pauseBegan;
    QDateTime m_startDate;
    RecordingFormat m_format = RecordingFormat::mp4;
    bool m_sessionPinGIF = false;
    std::optional<RecordingTarget> m_target;
    AppSettings m_settings;
    QRectF m_dragStartRect;
    std::unique_ptr<RecordingDrawingLayerPort> m_drawing;
    QMetaObject::Connection m_presentationObserver;
    struct FollowedWindow {
        uint32_t id = 0;
        QPointF origin;
        QRectF screenRect;
    };
    std::optional<FollowedWindow> m_followedWindowStart;
    int m_followedWindowMisses = 0;
    Platform::ScheduledAction m_windowFollowTimer;
};

}  // namespace NebrikShared
