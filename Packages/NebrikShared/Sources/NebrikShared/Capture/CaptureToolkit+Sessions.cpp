// The desktop the region sessions and the scroll capture run on: X11's window
// list and grabs, one overlay window per display, pointer routing through an
// application event filter, the X server's frames and wheel, the stitcher on
// the thread pool, the chrome windows, the accessibility probe, the session's
// keys, the toast and the permission alert. Made over the toolkit's services.
#include "NebrikShared/Capture/CaptureToolkit+Parts.h"
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/Screenshot/RegionLastRegion.h"
#include "NebrikShared/Capture/Screenshot/ScreenRecordingPermission.h"
#include "NebrikShared/Capture/Screenshot/UI/ScreenRecordingGuidanceAlert.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollSessionRecorder.h"
#include "NebrikShared/Capture/ScrollCapture/UI/ScrollCaptureChromeWindows.h"
#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyboardMonitors.h"
#include "Platform/X11/X11WindowList.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QThreadPool>
#include <unistd.h>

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

void CaptureCursorRouting::install(bool on)
{
    if (on == m_installed || !qApp)
        return;
    m_installed = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CaptureCursorRouting::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Once per event, from its window.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_route();
        break;
    default: break;
    }
    return false;
}

CaptureToolkit::Parts::~Parts()
{
    // The coordinator goes before the bindings and cards it drives, and the
    // translation cards before the services they use: their windows, deleted
    // later, go now.
    coordinator.reset();
    cardStack.reset();
    translationCardPort.reset();
    translationCards.reset();
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The session ends before the overlays and the routing it uses.
    scroll.reset();
    routing.reset();
    regions.reset();
    overlays.clear();
}

void CaptureToolkit::Parts::makeRegions()
{
    regions = std::make_unique<RegionScreenshotController>(capturer, regionEnvironment(), *services.scheduler);
    routing = std::make_unique<CaptureCursorRouting>([this] { regions->routeCursorAcrossScreens(); });
}

RegionOverlay* CaptureToolkit::Parts::overlayFor(const Platform::ScreenInfo& screen)
{
    const QList<Platform::ScreenInfo> screens = services.screens->screens();
    const double primaryHeight = screens.isEmpty() ? screen.frame.height() : screens.first().frame.height();
    auto& slot = overlays[screen.name];
    if (!slot || slot->screen() != screen)
        slot = std::make_unique<RegionOverlayWindow>(screen, displayIdForName(screen.name), primaryHeight,
                                                     *services.scheduler, *services.windowStack,
                                                     RegionOverlayServices{.analyzer = services.recognizer,
                                                                           .pasteboard = services.pasteboard,
                                                                           .stage = &stage,
                                                                           .accessibility = &accessibility,
                                                                           .recording = handOff.get(),
                                                                           .preferences = &overlayPreferences});
    return slot.get();
}

RegionSessionServices CaptureToolkit::Parts::regionEnvironment()
{
    Platform::ScreenList& screens = *services.screens;
    Platform::Scheduler& scheduler = *services.scheduler;
    Platform::WindowStack& stack = *services.windowStack;
    Platform::X11::WorkerConnection& worker = *services.worker;
    Platform::UserDefaults& defaults = *services.defaults;
    RegionSessionServices env;
    env.screenRecordingGranted = [] { return ScreenRecordingPermission::isGranted(); };
    env.presentPermissionGuidance = ScreenRecordingGuidanceAlert::present;
    env.screens = [&screens] { return screens.screens(); };
    env.pointer = [&screens] { return screens.pointerLocation(); };
    env.commandHeld = [] { return Platform::CommandKey::isCommandHeld(QGuiApplication::queryKeyboardModifiers()); };
    env.windowList = [&worker] { return Platform::X11WindowList::read(worker); };
    env.primaryRoot = [] {
        QScreen* primary = QGuiApplication::primaryScreen();
        return primary ? QRectF(primary->geometry()) : QRectF();
    };
    env.ownPid = getpid();
    env.captureWindows = [this](const QList<uint32_t>& ids) { return capturer.captureWindowsConcurrently(ids); };
    env.captureAllSynchronously = [this] { return capturer.captureAllScreensSynchronously(); };
    env.overlayFor = [this](const Platform::ScreenInfo& screen) { return overlayFor(screen); };
    env.background = [](std::function<std::function<void()>()> work) {
        QThreadPool::globalInstance()->start([work = std::move(work)] {
            std::function<void()> done = work();
            QMetaObject::invokeMethod(qApp, std::move(done), Qt::QueuedConnection);
        });
    };
    env.cursorRouting = [this](bool on) {
        if (routing)
            routing->install(on);
    };
    env.beep = [] { QApplication::beep(); };
    env.toast = [&screens, &scheduler, &stack](const QString& text, double seconds) {
        ScreenshotToast::show(text, seconds, screens, scheduler, stack);
    };
    env.log = [](const QString& line) { ScreenshotDiagnostics::log(line); };
    env.recording = handOff.get();
    env.rememberRegion = [&defaults](const QRectF& rect) { RegionLastRegion::save(defaults, rect); };
    return env;
}

ScrollCaptureServices CaptureToolkit::Parts::scrollServices()
{
    Platform::Scheduler& clock = *services.scheduler;
    Platform::ScreenList& screens = *services.screens;
    Platform::X11::WorkerConnection& worker = *services.worker;
    Platform::AtSpiClient& accessibility = *services.accessibility;
    Platform::UserDefaults& defaults = *services.defaults;
    Platform::WindowStack& stack = *services.windowStack;
    injector = ScrollWheelInjector::xTest(worker);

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
    s.makeChrome = [this, &screens, &stack](const QRectF& region, ScrollCaptureHUDModel& model,
                                            ScrollCaptureChromePorts actions) {
        if (!scrollTooltip)
            scrollTooltip = std::make_unique<AnnotationTooltip>(screens, stack);
        return std::make_unique<ScrollCaptureChromeWindows>(region, model, std::move(actions), screens, *scrollTooltip,
                                                            stack);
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

}  // namespace NebrikShared
