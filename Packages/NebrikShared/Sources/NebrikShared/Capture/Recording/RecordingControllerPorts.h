#pragma once
// What the recording controller drives: the engine, the chrome on screen, the
// camera bubble, the delivery of the finished movie and the desktop around it.
// The program wires the real ones; tests give fakes and a manual clock.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Capture/Recording/CaptureEngine.h"
#include "NebrikShared/Capture/Recording/GIFExporter.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/RecordingTarget.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class PresentationModePort;
class RecordingHUDModel;

// The capture engine as the controller sees it. Completions come on the main
// thread; none of them comes after the object is destroyed.
class RecordingEnginePort {
public:
    virtual ~RecordingEnginePort() = default;
    // Told on the main thread.
    std::function<void(const QString& error)> onRuntimeError;
    std::function<void(float level)> onAudioLevel;
    std::function<void(RecordingSoundEvent event)> onSound;

    // Opens the sound ahead of the start, as the countdown starts, so that it
    // flows by the time the picture starts.
    virtual void openSound() {}
    // An error text, or nothing when the engine records.
    virtual void start(const RecordingTarget& target, std::function<void(std::optional<QString> error)> done) = 0;
    // The finished movie, or the error; `moviePath` is where it was written either way.
    virtual void stop(std::function<void(std::optional<CaptureEngine::Result>, QString error)> done) = 0;
    virtual void cancel(std::function<void()> done) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // A moved region, in display-local points.
    virtual void updateSourceRect(const QRectF& sourceRect) = 0;
    // Lets these windows of the program's own into the picture, in place of the
    // last list; `done` on the main thread with an empty error once they are in,
    // else with the reason. Never told once the recording ended.
    virtual void includeOwnWindows(const QList<uint32_t>& windows, std::function<void(const QString& error)> done)
    {
        Q_UNUSED(windows)
        Q_UNUSED(done)
    }
    virtual QString moviePath() const = 0;
};

// The control bar's buttons.
struct RecordingBarPorts {
    std::function<void()> stop, cancel, togglePause;
    // Only for a region that can be moved: the grip.
    std::function<void()> moveBegan;
    std::function<void(QSizeF offset)> move;
    std::function<void()> toggleAnnotate, toggleCamera;
    std::function<void(std::optional<QRectF> anchor)> toggleEffects, cameraMenu;
};

// The windows around a recording. Rectangles in global points, y up.
class RecordingChromePort {
public:
    virtual ~RecordingChromePort() = default;
    virtual void showBrackets(const QRectF& region) = 0;
    virtual void moveBrackets(const QRectF& region) = 0;
    virtual void setBracketsPaused(bool paused) = 0;
    virtual void hideBrackets() = 0;
    // Counts from max(seconds, 1); `done` once at zero, never after cancel.
    virtual void runCountdown(int seconds, const QRectF& over, std::function<void()> done) = 0;
    virtual void cancelCountdown() = 0;
    virtual void showBar(const QRectF& region, RecordingHUDModel& model, RecordingBarPorts actions) = 0;
    virtual void repositionBar(const QRectF& region) = 0;
    virtual void closeBar() = 0;
    // The bar's frame while it shows.
    virtual std::optional<QRectF> barFrame() const { return std::nullopt; }
    virtual void showProgress(const QString& text) = 0;
    virtual void updateProgress(double fraction) = 0;
    virtual void closeProgress() = 0;
};

// The camera bubble of a session.
class RecordingCameraPort {
public:
    virtual ~RecordingCameraPort() = default;
    // Takes the armed preview over, or makes a bubble; once per session.
    virtual void setUp(const QRectF& over, const AppSettings& settings) = 0;
    virtual void hide() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool isAvailable() const = 0;
    virtual bool isOn() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual void presentMenu(std::optional<QRectF> anchor) = 0;
    // Closes the armed preview of the pre-start bar whatever it holds.
    virtual void endArmedPreview() = 0;
    // The bubble's window while it shows.
    virtual std::optional<uint32_t> overlayWindowID() const { return std::nullopt; }
    // The region moved: the bubble keeps its place inside it.
    virtual void follow(const QRectF& region) { Q_UNUSED(region) }
    // Above the layers made after it, at its own level.
    virtual void bringToFront() {}
    // Told when the bubble is switched on or off.
    std::function<void(bool on)> onEnabledChange;
};

// The drawing layer of a session: a click-through canvas over the region that
// draws while the draw key is held or while drawing is switched on, with its
// toolbar beside the control bar. Rectangles in global points, y up.
class RecordingDrawingLayerPort {
public:
    virtual ~RecordingDrawingLayerPort() = default;
    // Set by the owner before `prepare`.
    std::function<std::optional<QRectF>()> hudFrameProvider;
    // After every change of the mode and of the suspension.
    std::function<void()> onModeChange;
    std::function<void()> onCycleBackdrop;
    std::function<void(LiveAnnotationBackdrop)> onSetBackdrop;
    std::function<QList<LiveContextMenuEffectRow>()> effectRowsProvider;
    std::function<void(int id)> onToggleEffect;

    // The flag of the draw key (Platform::ModifierFlag); none: no draw key.
    virtual void setDrawModifier(std::optional<quint64> flags) = 0;
    virtual void prepare(const QRectF& region) = 0;
    // Drawing is on, held or switched on.
    virtual bool isDrawing() const = 0;
    virtual bool isSuspended() const = 0;
    virtual void setSuspended(bool suspended) = 0;
    virtual void toggleLocked() = 0;
    virtual void showBackdrop(LiveAnnotationBackdrop backdrop) = 0;
    virtual std::optional<uint32_t> overlayWindowID() const = 0;
    virtual void follow(const QRectF& region) = 0;
    virtual void close() = 0;
};

// The effects overlay of a session (pointer spotlight, click rings, keys).
class RecordingEffectsPort {
public:
    virtual ~RecordingEffectsPort() = default;
    // False without a compositor: the translucent overlay would record black.
    virtual bool isAvailable() const = 0;
    // Shows the overlay over the region with the stored switches.
    virtual void setUp(const QRectF& region) = 0;
    virtual void close() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void follow(const QRectF& region) = 0;
    virtual void presentMenu(std::optional<QRectF> anchor) = 0;
    // The overlay's window, for the engine to keep in the picture.
    virtual std::optional<uint32_t> overlayWindowID() const = 0;
    // Closes the armed preview of the pre-start bar.
    virtual void endArmedPreview() = 0;
    // For the drawing layer: the backdrop behind the ink and the effect rows
    // of its menu (an effect's tag; unknown tags do nothing).
    virtual LiveAnnotationBackdrop backdrop() const = 0;
    virtual void cycleBackdrop() = 0;
    virtual void setBackdrop(LiveAnnotationBackdrop backdrop) = 0;
    virtual bool isEffectOn(int tag) const = 0;
    virtual void toggleEffect(int tag) = 0;
    // Told whether any effect is on, after the set-up and every change.
    std::function<void(bool anyOn)> onOptionsChange;
};

// What a stop hands to delivery.
struct RecordingDeliveryRequest {
    RecordingFormat format = RecordingFormat::mp4;
    GIFExporter::Settings gif;
    // The engine's movie, and whether the engine finished it (false: the
    // stream broke and the file holds what was written until then).
    QString moviePath;
    double duration = 0;
    bool finished = true;
    // Why the engine could not finish it (a full disk), when it could not.
    QString writeError;
    QDateTime start;
};

struct RecordingDeliveryOutcome {
    enum class Kind {
        delivered,    // `file` is the MP4, GIF or fallback .mov to hand over
        keptAsMovie,  // the GIF failed; `file` is the movie kept as .mov
        failed,       // nothing was delivered; `file` is where the movie stays, when it does
        nothingKept,  // writing failed before anything reached the disk; the empty movie is gone
    };
    Kind kind = Kind::failed;
    QString file;
    // What `file` holds, as far as the delivery read it: its picture's size,
    // and for a GIF or a movie cut short its frames (and a movie's seconds).
    QSize pixelSize;
    std::optional<double> duration;
    std::optional<int64_t> frames;
    // Why a delivery failed.
    QString error;
};

struct RecordingControllerPorts {
    Platform::Scheduler* scheduler = nullptr;  // required
    std::function<bool()> hasPermission;
    std::function<void()> presentPermissionGuidance;
    // Opens the region overlay in its recording mode.
    std::function<void(std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)>)> pickTarget;
    std::function<std::optional<RecordingTarget>()> displayUnderCursor;
    std::function<std::optional<RecordingTarget>(const QRectF& rect, std::optional<uint32_t> window)> targetFor;
    // The folder a recording is written to, or the save folder it is
    // delivered into, when it has less room than a running recording needs
    // (Platform::Recording::leastRoom): a start there is refused before its
    // countdown. None when there is room, or it cannot
    // be told; unset: never refused.
    std::function<std::optional<QString>()> folderWithoutRoom;
    std::function<AppSettings()> loadSettings;
    std::function<RecordingFormat()> preferredFormat;
    std::function<bool()> preferredPinAfterGIF;
    std::function<std::unique_ptr<RecordingEnginePort>(const AppSettings&)> makeEngine;
    std::shared_ptr<RecordingChromePort> chrome;
    std::shared_ptr<RecordingCameraPort> camera;
    // None: a session shows no effects.
    std::shared_ptr<RecordingEffectsPort> effects;
    // Turns the movie into the delivered file off the main thread; progress
    // and `done` come on the main thread.
    std::function<void(const RecordingDeliveryRequest&, std::function<void(double)> progress,
                       std::function<void(RecordingDeliveryOutcome)> done)>
        deliver;
    std::function<void(const QString& file)> copyToClipboard;
    std::function<void(const QString& file)> reveal;
    std::function<void(const QString& text)> toast;
    // A sentence to read (a recording cut short), shown longer; unset: `toast`.
    std::function<void(const QString& text)> notice;
    std::function<void()> beep;
    std::function<void(const QString& line)> diagnostics;
    // Bar facts that depend on the desktop: the draw key's symbol and the
    // stop shortcut's name.
    std::function<std::optional<QString>(const AppSettings&)> annotateHoldSymbol;
    std::function<std::optional<QString>(const AppSettings&)> stopShortcutHint;

    // Drawing and the overlays kept in the picture. Unset: no drawing layer.
    std::function<std::unique_ptr<RecordingDrawingLayerPort>()> makeDrawingLayer;
    // Translucent layers record black without a compositor.
    std::function<bool()> compositorRunning;
    // A window's frame in global points, y up; none when it is gone.
    std::function<std::optional<QRectF>(uint32_t window)> windowScreenRect;
    // The frame of the display with that number, in global points.
    std::function<std::optional<QRectF>(uint32_t displayID)> screenFrame;
    // The presentation mode to keep in step with; none when null.
    PresentationModePort* presentation = nullptr;
    // The build's channel decides whether there is a draw key at all.
    std::function<BuildTarget()> buildTarget;
};

}  // namespace NebrikShared
