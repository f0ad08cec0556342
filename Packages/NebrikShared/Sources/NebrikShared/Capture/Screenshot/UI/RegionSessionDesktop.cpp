// The region session controller over the real desktop: X11's window list and
// grabs, one overlay window per display kept for the process, pointer routing
// through an application event filter, the toast and the permission alert.
// It is the capture toolkit's composition root: the process's screens,
// clipboard, text recogniser, accessibility bus, scheduler, X connection and
// recording hand-off are named here and handed on.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/Screenshot/ElementDetector.h"
#include "NebrikShared/Capture/Screenshot/RegionLastRegion.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/ScreenRecordingPermission.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/ScreenRecordingGuidanceAlert.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QThreadPool>
#include <map>
#include <memory>
#include <unistd.h>

namespace NebrikShared {

namespace {

// Pointer moves and modifier changes anywhere in the program, while installed.
class CursorRouting final : public QObject {
public:
    explicit CursorRouting(std::function<void()> route) : m_route(std::move(route)) {}
    void install(bool on)
    {
        if (on == m_installed || !qApp)
            return;
        m_installed = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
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

private:
    std::function<void()> m_route;
    bool m_installed = false;
};

SystemDisplayCapturer& capturer()
{
    static SystemDisplayCapturer capturer(Platform::ScreenList::system(), ScreenGrabbing::system());
    return capturer;
}

RegionOverlay* overlayFor(const Platform::ScreenInfo& screen)
{
    // Kept per display name; a display that moved or changed size gets a new one.
    // On the heap and emptied when the application quits: a static map would destroy its windows after the
    // application and the overlays' own registry are gone.
    static AtSpiAccessibilityTree accessibility(Platform::AtSpiClient::shared());
    static RegionOverlayPreferences preferences(Platform::UserDefaults::standard());
    static auto& overlays = []() -> std::map<QString, std::unique_ptr<RegionOverlayWindow>>& {
        auto* map = new std::map<QString, std::unique_ptr<RegionOverlayWindow>>;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [map] { map->clear(); });
        return *map;
    }();
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    const double primaryHeight = screens.isEmpty() ? screen.frame.height() : screens.first().frame.height();
    auto& slot = overlays[screen.name];
    if (!slot || slot->screen() != screen)
        slot =
            std::make_unique<RegionOverlayWindow>(screen, displayIdForName(screen.name), primaryHeight,
                                                  Platform::Scheduler::shared(), Platform::WindowStack::shared(),
                                                  RegionOverlayServices{.analyzer = &ImageAnalyzer::shared(),
                                                                        .pasteboard = &Platform::Pasteboard::general(),
                                                                        .stage = &RegionInlineStageServices::shared(),
                                                                        .accessibility = &accessibility,
                                                                        .recording = &RecordingHandOff::shared(),
                                                                        .preferences = &preferences});
    return slot.get();
}

}  // namespace

RegionInlineStageServices& RegionInlineStageServices::shared()
{
    static RegionInlineStageServices services{&Platform::UserDefaults::standard(), &Platform::ScreenList::system(),
                                              &Platform::Pasteboard::general(),
                                              &NebrikAnnotation::PixelBufferPool::shared()};
    return services;
}

RegionScreenshotController& RegionScreenshotController::shared()
{
    static CursorRouting* routing = nullptr;
    static RegionScreenshotController* controller = [] {
        RegionSessionEnvironment env;
        env.screenRecordingGranted = [] { return ScreenRecordingPermission::isGranted(); };
        env.presentPermissionGuidance = ScreenRecordingGuidanceAlert::present;
        env.screens = [] { return Platform::ScreenList::system().screens(); };
        env.pointer = [] { return Platform::ScreenList::system().pointerLocation(); };
        env.commandHeld = [] { return Platform::CommandKey::isCommandHeld(QGuiApplication::queryKeyboardModifiers()); };
        env.windowList = [] { return Platform::X11WindowList::read(Platform::X11::WorkerConnection::shared()); };
        env.primaryRoot = [] {
            QScreen* primary = QGuiApplication::primaryScreen();
            return primary ? QRectF(primary->geometry()) : QRectF();
        };
        env.ownPid = getpid();
        env.captureWindows = [](const QList<uint32_t>& ids) { return capturer().captureWindowsConcurrently(ids); };
        env.captureAllSynchronously = [] { return capturer().captureAllScreensSynchronously(); };
        env.overlayFor = overlayFor;
        env.background = [](std::function<std::function<void()>()> work) {
            QThreadPool::globalInstance()->start([work = std::move(work)] {
                std::function<void()> done = work();
                QMetaObject::invokeMethod(qApp, std::move(done), Qt::QueuedConnection);
            });
        };
        env.cursorRouting = [](bool on) {
            if (routing)
                routing->install(on);
        };
        env.beep = [] { QApplication::beep(); };
        env.toast = [](const QString& text, double seconds) {
            ScreenshotToast::show(text, seconds, Platform::ScreenList::system(), Platform::Scheduler::shared(),
                                  Platform::WindowStack::shared());
        };
        env.log = [](const QString& line) { ScreenshotDiagnostics::log(line); };
        env.recording = &RecordingHandOff::shared();
        env.rememberRegion = [](const QRectF& rect) {
            RegionLastRegion::save(Platform::UserDefaults::standard(), rect);
        };
        return new RegionScreenshotController(capturer(), std::move(env), Platform::Scheduler::shared());
    }();
    if (!routing)
        routing = new CursorRouting([] { controller->routeCursorAcrossScreens(); });
    return *controller;
}

}  // namespace NebrikShared
