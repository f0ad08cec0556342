#pragma once
// The display and window capture service: frozen pictures of the displays and
// windows' own pictures, whichever technique succeeds.
//
// Displays are the screens of a Platform::ScreenList (RandR monitors on X11),
// each numbered by its name (the first name seen is 1, and a name keeps its
// number for the process). One grab of the whole X screen freezes every display
// at the same instant; a display's picture is its crop of that grab. The
// attempts, in order: the grab through shared memory, a plain GetImage, and Qt's
// own grab of the screen (main thread). Every grab of displays logs
//   display grab: <n>=<ms>ms[(failed)] ...
// one part per display, "(failed)" where that display got no picture.
//
// Window pictures come from the compositor (Platform/X11/X11WindowImage.h);
// without one there is none, and the caller crops the window out of its frozen
// display instead. Each decision is logged ("windowGrab id=...").
//
// Failures are never thrown: a capture gives nothing or a shorter list.
// Results are handed to the callback on the main thread. Main thread, unless a
// member says otherwise.
#include "Platform/Geometry/ScreenList.h"
#include "Platform/X11/X11WindowImage.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace NebrikShared {

struct CapturedDisplay {
    QImage image;
    Platform::ScreenInfo screen;
    // Pixels per point of `image`.
    double scale = 1.0;
    int displayId = 0;
};

// The grabs themselves, so that the order of attempts can be tried with a fake.
class ScreenGrabbing {
public:
    virtual ~ScreenGrabbing() = default;
    // The whole screen through shared memory; any thread.
    virtual QImage grabShared() = 0;
    // The whole screen through a plain request; any thread.
    virtual QImage grabPlain() = 0;
    // The whole screen through Qt; main thread.
    virtual QImage grabThroughQt() = 0;
    // Whether a compositor runs; main thread.
    virtual bool compositorRunning() = 0;
    // Windows' own pictures, in one pass; any thread.
    virtual QList<Platform::X11WindowImage::Result> windowImages(const QList<uint32_t>& windows) = 0;

    // X11 and Qt.
    static ScreenGrabbing& system();
};

// Where a display lies in the grabbed screen: its frame (points, y up) turned
// into the root's pixels. `primaryQt` is the primary screen's Qt geometry.
QRect rootPixelRect(const Platform::ScreenInfo& screen, const QRectF& primaryQt);

// A grab that finishes once, waited for with a deadline or told on completion.
class EarlyDisplayFreeze {
public:
    // The result, when the grab finished before the deadline (ms from now);
    // every later call answers at once. Blocks the calling thread.
    std::optional<CapturedDisplay> wait(int timeoutMs);
    // Called once on the main thread when the grab has finished.
    void onCompletion(std::function<void(std::optional<CapturedDisplay>)> completion);

    // The grab's side. Any thread.
    void finish(std::optional<CapturedDisplay> captured);

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::optional<CapturedDisplay> m_captured;
    QList<std::function<void(std::optional<CapturedDisplay>)>> m_waiting;
};

class DisplayCapturing {
public:
    using DisplayCallback = std::function<void(std::optional<CapturedDisplay>)>;
    using DisplaysCallback = std::function<void(QList<CapturedDisplay>)>;
    using WindowCallback = std::function<void(std::optional<QImage>)>;

    virtual ~DisplayCapturing() = default;
    virtual void capture(const Platform::ScreenInfo& screen, DisplayCallback done) = 0;
    // A window's own picture (any window of the application's, or its frame).
    virtual void captureWindow(uint32_t window, WindowCallback done) { done(std::nullopt); }
    virtual std::shared_ptr<EarlyDisplayFreeze> beginEarlyFreeze(const Platform::ScreenInfo&) { return nullptr; }
    virtual void captureAllScreens(DisplaysCallback done) = 0;

    // The display under the pointer (else the main one); nothing without screens.
    void captureScreenUnderCursor(const Platform::ScreenList& screens, DisplayCallback done);
};

class SystemDisplayCapturer final : public DisplayCapturing {
public:
    SystemDisplayCapturer(Platform::ScreenList& screens, ScreenGrabbing& grabbing,
                          std::function<QRectF()> primaryQt = {});

    void capture(const Platform::ScreenInfo& screen, DisplayCallback done) override;
    void captureWindow(uint32_t window, WindowCallback done) override;
    std::shared_ptr<EarlyDisplayFreeze> beginEarlyFreeze(const Platform::ScreenInfo& screen) override;
    void captureAllScreens(DisplaysCallback done) override;

    // Every display at once on the calling thread, fast path only.
    QList<CapturedDisplay> captureAllScreensSynchronously();
    // Several windows' own pictures in one pass, blocking the caller; windows
    // without a picture are left out (a repeated one counts once).
    QHash<uint32_t, QImage> captureWindowsConcurrently(const QList<uint32_t>& windows);

    // Whether a window picture of `imagePixels` is the picked window of
    // `windowPoints` at `pixelScale`: both sides within 4 pixels.
    static bool grabMatchesPickedWindow(QSizeF imagePixels, QSizeF windowPoints, double pixelScale);

private:
    struct Crop;
    QList<Crop> targets(const QList<Platform::ScreenInfo>& screens) const;
    // One screen grab cut into the targets' displays, logged.
    QList<std::optional<CapturedDisplay>> grabFast(const QList<Crop>& crops);
    // One grab of every display for the callers waiting now.
    void grabAllScreens();

    Platform::ScreenList& m_screens;
    ScreenGrabbing& m_grabbing;
    std::function<QRectF()> m_primaryQt;
    // captureAllScreens's callers for the next grab, and whether one runs (main thread).
    QList<DisplaysCallback> m_allScreensWaiting;
    bool m_allScreensRunning = false;
};

// Which window rectangles cover a whole display.
namespace DisplaySpanningOverlays {
// The displays' frames in root pixels (top-left origin).
QList<QRectF> activeDisplayBounds(const Platform::ScreenList& screens, const QRectF& primaryQt);
// Whether the rectangle is at least 90 % as wide and as high as one display.
bool spans(const QRectF& rect, const QList<QRectF>& displays);
}  // namespace DisplaySpanningOverlays

// The number of a display's name; the first name asked for is 1. Any thread.
int displayIdForName(const QString& name);

}  // namespace NebrikShared
