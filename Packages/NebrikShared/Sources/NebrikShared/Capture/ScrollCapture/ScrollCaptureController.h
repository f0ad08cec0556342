#pragma once
// One scroll capture at a time: a region of the screen becomes one tall
// image. The person scrolls while frames are taken 24 times a second (manual),
// or the capture scrolls the target itself with wheel steps, waits for the
// picture to rest, measures how far it moved and sizes the next step (auto,
// the `ScrollAutoLoop` over this session).
// A border frames the region, a head-up display offers finish, cancel and the
// mode switch, and a live preview grows beside it; Return or keypad Enter
// finishes, Escape cancels.
//
// Every wait is a turn of the scheduler, so the whole session, the auto loop
// included, runs under a manual clock in tests with a fake grabber, document
// and injector. Stitching and the final composition run off the main thread
// through `runInBackground`. Main thread.
#include "NebrikShared/Capture/ScrollCapture/ScrollAutoLoop.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureHUDModel.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollDriver.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollFrameGrabber.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollPreviewBuffer.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace Platform {
class ScreenList;
}

namespace NebrikShared {

class ScrollProgressProbe;
class ScrollSessionRecorder;

// The stitched document as the capture uses it: the stitcher, or a test's script.
class ScrollDocument {
public:
    virtual ~ScrollDocument() = default;
    virtual std::unique_ptr<ScrollDocument> clone() const = 0;
    virtual ScrollStitcher::Result ingest(const QImage& frame, std::optional<ScrollStitcher::Motion> motion) = 0;
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;
    virtual int totalHeight() const = 0;
    virtual bool sidebarDetected() const = 0;
    virtual std::optional<QImage> firstStrip() const = 0;
    virtual std::optional<QImage> lastAppendedStrip() const = 0;
    virtual bool isEmpty() const = 0;
    // Nothing when nothing was stitched or the image cannot be allocated.
    virtual std::optional<QImage> composited() const = 0;
};

// The border, the head-up display and the preview of one session; gone when destroyed.
class ScrollCaptureChrome {
public:
    virtual ~ScrollCaptureChrome() = default;
    // Orange while tracking is lost or the loop waits for the pointer.
    virtual void setBorderPaused(bool paused) = 0;
};

struct ScrollCaptureChromePorts {
    std::function<void()> onFinish;
    std::function<void()> onCancel;
    std::function<void()> onToggleMode;
};

struct ScrollCaptureServices {
    Platform::Scheduler* clock = nullptr;
    Platform::ScreenList* screens = nullptr;
    ScrollWheelInjecting* injector = nullptr;
    std::function<std::unique_ptr<ScrollFrameSource>(const QRectF& region, std::optional<uint32_t> window)> makeGrabber;
    std::function<std::unique_ptr<ScrollDocument>()> makeDocument;
    // Runs `work` off the main thread, then `done` on it.
    std::function<void(std::function<void()> work, std::function<void()> done)> runInBackground;
    std::function<std::unique_ptr<ScrollCaptureChrome>(const QRectF& region, ScrollCaptureHUDModel& model,
                                                       ScrollCaptureChromePorts actions)>
        makeChrome;
    std::function<std::unique_ptr<ScrollProgressProbe>(QPointF topLeft, std::optional<int32_t> pid)> makeProbe;
    std::function<std::optional<int32_t>(std::optional<uint32_t> window, QPointF topLeft)> resolveTarget;
    std::function<std::unique_ptr<ScrollSessionRecorder>()> makeRecorder;
    // Installs the key handler (true: the key was used); returns its removal.
    std::function<std::function<void()>(std::function<bool(int virtualKeyCode)> handler)> installKeys;
    // A localised message for the person, and a diagnostics line.
    std::function<void(const QString& text)> toast;
    std::function<void(const QString& line)> log;
    // The shared setting, whether the build allows automatic scrolling, and
    // "scrollCaptureForcePointerWarp"; read at each start.
    std::function<bool()> autoPreference;
    std::function<bool()> buildAllowsAuto;
    std::function<bool()> forceWarp;
};

// Where part of a finished capture may be missing: joins made at a guess and
// an end short of the bottom. Rows are pixel rows of the stitched picture.
struct ScrollCaptureDoubts {
    // Joins where another displacement matched as well.
    QList<int> ambiguousRows;
    // Rows [first, second) put in place with nothing to match.
    QList<std::pair<int, int>> blindRows;
    // The scroll bar's fraction at the end, when short of the bottom.
    std::optional<double> endedAt;
    // The row where tracking was lost and never found again.
    std::optional<int> lostAt;

    bool any() const { return !ambiguousRows.isEmpty() || !blindRows.isEmpty() || endedAt || lostAt; }
    // Notes a join; consecutive blind rows make one range.
    void note(const ScrollStitcher::Result& result);
    // One line for the log: what may be missing, and where.
    QString describe() const;
};

class ScrollCaptureController {
public:
    using ResultCallback = std::function<void(std::optional<QImage> image, double scale, bool cancelled)>;

    static constexpr double fps = 24;
    static constexpr int bottomIdleTicks = 15;
    static constexpr double maxPoints = 40000;
    static constexpr int lostShow = 6;
    static constexpr int lostMax = 30;
    // The scroll bar's fraction from which the content counts as at the bottom.
    static constexpr double barBottom = 0.995;
    // Stored strips beyond this end the session as the height limit does.
    static constexpr qint64 maxStripBytes = qint64(512) * 1024 * 1024;

    explicit ScrollCaptureController(ScrollCaptureServices services);
    ~ScrollCaptureController();
    ScrollCaptureController(const ScrollCaptureController&) = delete;
    ScrollCaptureController& operator=(const ScrollCaptureController&) = delete;

    // The capture toolkit's controller; the program stops when none was made.
    static ScrollCaptureController& shared();

    // `region` in global points (y up); `window` the window picked under it.
    // `onResult` runs exactly once for an accepted start; a start during a
    // session is ignored and its callback never runs.
    void start(const QRectF& region, std::optional<uint32_t> window, ResultCallback onResult);
    void finish(bool deliver);
    // Return, keypad Enter and Escape (virtual key codes 36, 76, 53).
    bool handleKey(int virtualKeyCode);
    void toggleMode();

    // Told of every frame stitched, with its result (the capture harness reports them).
    void setIngestObserver(std::function<void(const ScrollStitcher::Result&)> observer)
    {
        m_ingestObserver = std::move(observer);
    }

    bool isActive() const { return !std::holds_alternative<Idle>(m_phase); }
    bool isAutoMode() const { return std::holds_alternative<ScrollAutoLoop::Run>(m_phase); }
    ScrollCaptureHUDModel& model() { return m_model; }
    const ScrollPreviewBuffer& preview() const { return m_preview; }
    int lostScore() const { return m_lostScore; }
    std::optional<int32_t> targetPid() const { return m_targetPid; }
    bool timerRunning() const { return m_timer.isValid(); }
    const ScrollDocument* document() const { return m_document.get(); }
    // What the last capture (or the one running) may lack; kept until the next start.
    const ScrollCaptureDoubts& doubts() const { return m_doubts; }

    // The automatic loop: its state and whether the target hears its steps.
    const ScrollAutoLoop& autoLoop() const { return m_loop; }

private:
    using Guard = std::weak_ptr<int>;

    friend class ScrollAutoLoop;

    // The session's phase: none, frames taken as the person scrolls, or a run
    // of the automatic loop with its state.
    struct Idle {};
    struct ByHand {};
    using Phase = std::variant<Idle, ByHand, ScrollAutoLoop::Run>;
    // What the session may do, read at its start.
    struct Options {
        bool autoAvailable = false;
        bool forceWarp = false;
    };

    // Leaves the phase; a loop that ends leaves its state for loopState().
    void enter(Phase next);
    // Runs the action after `seconds` on the scheduler, unless the controller is gone.
    void later(double seconds, std::function<void()> action);

    void endAtOnce(const QString& toastKey, const QString& logLine);
    void teardown();
    void startTimer();
    void stopTimer();
    void startPreviewTimer();
    void captureTick();
    void ingestFrame(const QImage& frame, std::optional<ScrollStitcher::Motion> motion,
                     std::function<void(std::optional<ScrollStitcher::Result>)> done);
    // The doubts of the capture as it ends, told to the log.
    void settleDoubts();
    std::optional<double> readBar();
    void decayLost();
    void setBorderPaused(bool paused);
    bool pointerInRegion() const;
    double scale() const;

    void switchToAuto();
    void switchToManual();

    ScrollCaptureServices m_services;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::shared_ptr<ScrollFrameSource> m_grabber;
    std::unique_ptr<ScrollDocument> m_document;
    std::unique_ptr<ScrollCaptureChrome> m_chrome;
    std::unique_ptr<ScrollProgressProbe> m_probe;
    std::shared_ptr<ScrollSessionRecorder> m_recorder;
    std::function<void()> m_removeKeys;
    ScrollCaptureHUDModel m_model;
    ScrollPreviewBuffer m_preview;
    ResultCallback m_onResult;
    std::function<void(const ScrollStitcher::Result&)> m_ingestObserver;
    Platform::ScheduledAction m_timer;
    std::shared_ptr<std::function<void()>> m_timerTick;
    Platform::ScheduledAction m_previewTimer;
    quint64 m_session = 0;
    Phase m_phase;
    ScrollAutoLoop m_loop{*this};
    Options m_options;
    // A frame of the ticks is being stitched; the preview has strips not yet shown.
    bool m_grabbing = false;
    bool m_previewDirty = false;
    bool m_appendedAny = false;
    int m_idleTicks = 0;
    int m_lostScore = 0;
    QPointF m_regionCenter;
    std::optional<int32_t> m_targetPid;
    QRectF m_captureRect;
    std::optional<QPointF> m_pointerToRestore;
    ScrollCaptureDoubts m_doubts;
};

}  // namespace NebrikShared
