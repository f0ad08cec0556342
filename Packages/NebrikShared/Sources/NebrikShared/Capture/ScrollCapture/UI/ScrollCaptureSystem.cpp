// The desktop's services of a scroll capture: the X server's frames and
// wheel, the stitcher on the thread pool, the chrome windows, the
// accessibility probe, the session's keys and the toast.
//
// A composition root: the process's scroll capture is assembled here, and
// this is the one place of the scroll capture that names the process's
// scheduler, screens, X worker connection, accessibility bus and defaults;
// every part is handed what it uses.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollSessionRecorder.h"
#include "NebrikShared/Capture/ScrollCapture/UI/ScrollCaptureChromeWindows.h"
#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Accessibility/AtSpiClient.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/KeyboardMonitors.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace NebrikShared {

namespace {

class StitcherDocument final : public ScrollDocument {
public:
    std::unique_ptr<ScrollDocument> clone() const override { return std::make_unique<StitcherDocument>(*this); }
    ScrollStitcher::Result ingest(const QImage& frame, std::optional<ScrollStitcher::Motion> motion) override
    {
        return m_stitcher.ingest(frame, motion);
    }
    int frameWidth() const override { return m_stitcher.frameWidth(); }
    int frameHeight() const override { return m_stitcher.frameHeight(); }
    int totalHeight() const override { return m_stitcher.totalHeight(); }
    bool sidebarDetected() const override { return m_stitcher.sidebarDetected(); }
    std::optional<QImage> firstStrip() const override { return m_stitcher.firstStrip(); }
    std::optional<QImage> lastAppendedStrip() const override { return m_stitcher.lastAppendedStrip(); }
    bool isEmpty() const override { return m_stitcher.isEmpty(); }
    std::optional<QImage> composited() const override { return m_stitcher.composited(); }

private:
    ScrollStitcher m_stitcher{384, 18.0, 3.0, 0};
};

void runOffMainThread(std::function<void()> work, std::function<void()> done)
{
    QObject* context = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done), context]() mutable {
        work();
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    });
}

// Return, keypad Enter and Escape, whichever window has the keyboard. The
// global monitor only watches, so Return also reaches the scrolled program.
std::function<void()> installSessionKeys(std::function<bool(int)> handler)
{
    namespace Mask = Platform::KeyboardEventMask;
    auto lastHandled = std::make_shared<double>(-1);
    const auto once = [handler, lastHandled](const Platform::KeyboardEvent& event) {
        // The same press seen by both monitors is handled once.
        if (event.type != Platform::KeyboardEvent::Type::keyDown || event.timestamp == *lastHandled)
            return false;
        const bool used = handler(int(event.keyCode));
        if (used)
            *lastHandled = event.timestamp;
        return used;
    };
    const std::optional<Platform::KeyboardMonitorToken> global =
        GlobalKeyboardMonitor::install(Mask::keyDown, [once](const Platform::KeyboardEvent& event) { once(event); });
    const Platform::KeyboardMonitorToken local =
        Platform::KeyboardMonitors::addLocalMonitor(Mask::keyDown, [once](const Platform::KeyboardEvent& event) {
            return !once(event);
        });
    return [global, local] {
        if (global)
            Platform::KeyboardMonitors::removeMonitor(*global);
        Platform::KeyboardMonitors::removeMonitor(local);
    };
}

}  // namespace

ScrollCaptureServices ScrollCaptureServices::system()
{
    Platform::Scheduler& clock = Platform::Scheduler::shared();
    Platform::ScreenList& screens = Platform::ScreenList::system();
    Platform::X11::WorkerConnection& worker = Platform::X11::WorkerConnection::shared();
    Platform::AtSpiClient& accessibility = Platform::AtSpiClient::shared();
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    Platform::WindowStack& stack = Platform::WindowStack::shared();
    static const std::unique_ptr<ScrollWheelInjecting> injector = ScrollWheelInjector::xTest(worker);

    ScrollCaptureServices s;
    s.clock = &clock;
    s.screens = &screens;
    s.injector = injector.get();
    s.makeGrabber = [&screens](const QRectF& region,
                               std::optional<uint32_t> window) -> std::unique_ptr<ScrollFrameSource> {
        return ScrollFrameGrabber::create(region, window, screens.screens());
    };
    s.makeDocument = [] { return std::make_unique<StitcherDocument>(); };
    s.runInBackground = runOffMainThread;
    s.makeChrome = [&screens, &stack](const QRectF& region, ScrollCaptureHUDModel& model,
                                      ScrollCaptureChromeActions actions) {
        static AnnotationTooltip tooltip(screens, stack);
        return std::make_unique<ScrollCaptureChromeWindows>(region, model, std::move(actions), screens, tooltip, stack);
    };
    s.makeProbe = [&accessibility](QPointF topLeft, std::optional<int32_t> pid) {
        return ScrollAXProbe::create(accessibility, topLeft, pid);
    };
    s.resolveTarget = [&worker](std::optional<uint32_t> window, QPointF topLeft) {
        return ScrollTargetResolver::resolve(worker, window, topLeft);
    };
    s.makeRecorder = [] { return ScrollSessionRecorder::ifEnabled(); };
    s.installKeys = installSessionKeys;
    s.toast = [&screens, &clock, &stack](const QString& text) {
        ScreenshotToast::show(text, 2.0, screens, clock, stack);
    };
    s.log = [](const QString& line) { ScreenshotDiagnostics::log(line); };
    s.autoPreference = [&defaults] {
        const QVariant value = defaults.object(QStringLiteral("scrollCaptureAutoScroll"));
        return value.typeId() == QMetaType::Bool && value.toBool();
    };
    s.buildAllowsAuto = [] { return BuildTarget::current().autoScrollCaptureEnabled(); };
    s.forceWarp = [&defaults] { return defaults.boolValue(QStringLiteral("scrollCaptureForcePointerWarp")); };
    return s;
}

ScrollCaptureController& ScrollCaptureController::shared()
{
    static ScrollCaptureController* controller = new ScrollCaptureController(ScrollCaptureServices::system());
    return *controller;
}

}  // namespace NebrikShared
