#pragma once
// Runs one region session at a time over every display: freezes the screen,
// shows one overlay per display over its frozen picture, lets the person pick a
// window or drag a region, and hands the result to the mode that started the
// session. Also a full-screen capture of the display under the pointer.
//
// Our own windows show in any grab of the root, so the session freezes every
// display with one grab before any overlay is mapped; every overlay opens frozen
// and opaque. Window pictures for picking are grabbed off the main thread and
// land in the overlays later. Results that land after the session has ended or
// after a newer one began are dropped (generation and finished checks).
//
// Overlays, the engine and the desktop come in through RegionSessionServices,
// so that the controller runs with fakes in tests. Main thread.
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "NebrikShared/Capture/Screenshot/WindowImageTrimmer.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/X11/X11WindowList.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

using RegionSessionMode = RegionSelectionHandler::Mode;

// What an overlay reports; the controller's continuations end the session.
struct RegionOverlayEvents {
    std::function<void(const AnnotationResult&, std::optional<QRectF>)> onFinish;
    std::function<void(const QString&)> onTextCaptured;
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> onRecordStart;
    std::function<void(const QRectF&, std::optional<uint32_t>)> onScrollRegion;
    std::function<void(const QImage&, const QRectF&)> onRegionTranslate;
    std::function<void()> onSwitchToAudio;
    std::function<void()> onSwitchToPresentation;
    // A region was committed into the inline stage or record arming.
    std::function<void()> onBeganAnnotation;
    // The overlay could not take the keyboard and pointer in time.
    std::function<void()> onGrabFailed;
};

struct RegionOverlaySetup {
    RegionSessionMode mode = RegionSessionMode::annotate;
    std::optional<CapturedDisplay> frozen;
    QHash<uint32_t, QImage> images;
    QHash<uint32_t, TrimmedWindowImage> trims;
    // A window's own picture on demand, answered once on the main thread.
    std::function<void(uint32_t, std::function<void(std::optional<QImage>)>)> windowCapture;
    RegionOverlayEvents events;
};

// One display's overlay. The widget is the real one.
class RegionOverlay {
public:
    virtual ~RegionOverlay() = default;
    virtual const Platform::ScreenInfo& screen() const = 0;
    virtual int displayId() const = 0;
    // Starts a session on this display (the overlay is not mapped yet).
    virtual void begin(RegionOverlaySetup setup) = 0;
    virtual bool hasFrozen() const = 0;
    virtual std::optional<CapturedDisplay> frozen() const = 0;
    virtual void attachFrozen(const CapturedDisplay& display) = 0;
    // Adds window pictures (replacing ones there when asked) and trims (always replacing).
    virtual void mergePreCaptured(const QHash<uint32_t, QImage>& images,
                                  const QHash<uint32_t, TrimmedWindowImage>& trims, bool replaceImages) = 0;
    // The session's window list, once.
    virtual void setWindowList(const QList<Platform::X11WindowInfo>& list) = 0;
    virtual void seedInitialHover() = 0;
    virtual void present() = 0;
    virtual void dismiss() = 0;
    virtual bool isKey() const = 0;
    // Takes the keyboard and pointer for the session.
    virtual void makeKey() = 0;
    // The pointer (global points, y up) moved or the modifiers changed.
    virtual void routeCursor(QPointF global, bool commandHeld) = 0;
};

struct RegionSessionServices {
    std::function<bool()> screenRecordingGranted;
    std::function<void()> presentPermissionGuidance;
    std::function<QList<Platform::ScreenInfo>()> screens;
    // Global points, y up.
    std::function<QPointF()> pointer;
    std::function<bool()> commandHeld;
    std::function<QList<Platform::X11WindowInfo>()> windowList;
    std::function<QRectF()> primaryRoot;
    int64_t ownPid = 0;
    // Window pictures, blocking; any thread.
    std::function<QHash<uint32_t, QImage>(const QList<uint32_t>&)> captureWindows;
    // Every display at once, blocking.
    std::function<QList<CapturedDisplay>()> captureAllSynchronously;
    // The overlay of a screen: made once per process, reused by later sessions.
    std::function<RegionOverlay*(const Platform::ScreenInfo&)> overlayFor;
    // Runs the work off the main thread and its answer back on it.
    std::function<void(std::function<std::function<void()>()>)> background;
    // Routes pointer moves to routeCursorAcrossScreens() while installed.
    std::function<void(bool install)> cursorRouting;
    std::function<void()> beep;
    std::function<void(const QString& text, double seconds)> toast;
    std::function<void()> cancelTooltip;
    std::function<void(const QString&)> log;
    // Keeps a finished or recorded region (global points) for Tab and D of later sessions.
    std::function<void(const QRectF&)> rememberRegion;
    RecordingHandOff* recording = nullptr;
};

class RegionScreenshotController final : public QObject {
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const AnnotationResult&, std::optional<QRectF>)>;

    RegionScreenshotController(DisplayCapturing& capturer, RegionSessionServices environment,
                               Platform::Scheduler& clock);
    ~RegionScreenshotController();

    // The capture toolkit's controller; the program stops when none was made.
    static RegionScreenshotController& shared();

    // The entry points; a start while a session is shown or starting is ignored.
    void capture(ResultCallback onResult);
    void captureText(std::function<void(const QString&)> onText);
    void translateRegion(std::function<void(const QImage&, const QRectF&)> onImage);
    void pickScrollRegion(std::function<void(const QRectF&, std::optional<uint32_t>)> onPicked);
    void
    pickRecordingTarget(std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> onStart);
    // The display under the pointer as a finished copy, without a session; with
    // a session shown, that session's frozen picture of it.
    void captureFullScreen(ResultCallback onResult);

    // The coordinator's callbacks; they stay across sessions.
    ResultCallback onAnnotationResult;
    std::function<void(const QImage&, const QRectF&)> onTranslationCardRequested;

    // Ends a shown session cancelled, as a right click does.
    void cancelSession();

    bool isShown() const { return !m_windows.isEmpty(); }
    bool isStarting() const { return m_starting; }
    const QList<RegionOverlay*>& overlays() const { return m_windows; }
    int generation() const { return m_generation; }
    // Moves key focus to the overlay under the pointer and lets each overlay
    // follow the pointer.
    void routeCursorAcrossScreens();

    // Constants.
    static constexpr double keyFocusFallbackSeconds = 2.0;
    static constexpr double freezeFailedToastSeconds = 1.6;
    static constexpr double slowWindowListMs = 50.0;

Q_SIGNALS:
    // What a session hands on when the person switched its mode with its keys
    // and its starter gave no callback for it.
    void scrollCaptureRequested(const QRectF& rect, std::optional<uint32_t> window);
    void audioRecordRequested();
    void presentationRequested();
    void textCaptureRequested(const QString& text);
    // After a session ended, or after a start that showed no session (no
    // access, nothing frozen); its callback has run by then, if any.
    void sessionEnded();

private:
    struct Callbacks {
        ResultCallback onResult;
        std::function<void(const QString&)> onText;
        std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> onRecordStart;
        std::function<void(const QRectF&, std::optional<uint32_t>)> onScrollRegion;
        std::function<void(const QImage&, const QRectF&)> onTranslateRegion;
    };
    struct PreCaptured {
        QHash<uint32_t, QImage> images;
        QHash<uint32_t, TrimmedWindowImage> trims;
        double grabMs = 0;
        double trimMs = 0;
    };

    void begin(RegionSessionMode mode, Callbacks callbacks);
    void beginSynchronous(RegionSessionMode mode, const Callbacks& callbacks,
                          const QList<Platform::X11WindowInfo>& list);
    void landFreeze(RegionSessionMode mode, const Callbacks& callbacks, const QList<Platform::X11WindowInfo>& list,
                    const QList<CapturedDisplay>& captured, double t0);
    bool isCurrent(int generation) const;
    QList<QRectF> displaysInRoot() const;
    void log(const QString& line) const;

    // The per-display side.
    void presentOverlays(RegionSessionMode mode, const QHash<int, CapturedDisplay>& preFrozen, bool menuPath,
                         const QHash<uint32_t, QImage>& images, const QHash<uint32_t, TrimmedWindowImage>& trims,
                         const QList<Platform::X11WindowInfo>& list, const Callbacks& callbacks);
    RegionOverlayEvents continuations(const Callbacks& callbacks);
    void applyPreCaptured(const PreCaptured& pre);
    // False when every overlay was dropped (the session then ends).
    bool attachCaptures(const QList<CapturedDisplay>& captures);
    void grantKeyFocus();
    void keepOnly(RegionOverlay* overlay);
    void dismiss();
    // Ends the session cancelled when no overlay is left.
    void endAsFreezeFailure();
    RegionOverlay* overlayUnderPointer() const;

    DisplayCapturing& m_capturer;
    RegionSessionServices m_env;
    Platform::Scheduler& m_clock;
    QList<RegionOverlay*> m_windows;
    QHash<int, RegionOverlay*> m_overlaysByDisplay;
    bool m_cursorRouting = false;
    bool m_sessionFinished = false;
    bool m_starting = false;
    int m_generation = 0;
    ResultCallback m_finishSession;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
