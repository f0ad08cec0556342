#include "NebrikShared/Capture/Recording/UI/RecordingControllerWiring.h"
#include "NebrikAnnotation/PixelBufferPool.h"

#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Capture/Recording/RecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingDelivery.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Capture/Recording/UI/RecordingAnnotationController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Capture/Recording/UI/RecordingChrome.h"
#include "NebrikShared/Capture/Recording/UI/RecordingEffectsOverlay.h"
#include "NebrikShared/Capture/Screenshot/ScreenRecordingPermission.h"
#include "NebrikShared/Capture/Screenshot/UI/ScreenRecordingGuidanceAlert.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/Shared/System/FinderReveal.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/X11/X11Compositor.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

namespace NebrikShared::RecordingControllerWiring {

namespace {

// The capture engine, started, stopped and cancelled on worker threads; its
// movie goes into the in-progress folder.
class EngineAdapter final : public RecordingEnginePort {
public:
    EngineAdapter(const AppSettings& settings, QString workFolder, const RecordingServices& services)
        : m_engine(int(settings.recordingFPS), settings.recordingShowsCursor, settings.recordingCaptureSystemAudio,
                   settings.recordingCaptureMic, *services.clock, *services.worker)
        , m_clock(*services.clock)
        , m_workFolder(std::move(workFolder))
    {
        QObject::connect(&m_engine, &CaptureEngine::runtimeError, &m_engine, [this](const QString& error) {
            if (onRuntimeError)
                onRuntimeError(error);
        });
        m_engine.onAudioLevel = [this](float level) {
            if (onAudioLevel)
                onAudioLevel(level);
        };
        QObject::connect(&m_engine, &CaptureEngine::soundEvent, &m_engine, [this](RecordingSoundEvent event) {
            if (onSound)
                onSound(event);
        });
    }

    void openSound() override { m_engine.openSound(); }
    void start(const RecordingTarget& target, std::function<void(std::optional<QString>)> done) override
    {
        m_moviePath = RecordingsInProgress::newMovie(m_workFolder, m_clock.now());
        // A start that is refused leaves nothing behind, not even the start time.
        m_engine.startInBackground(target, m_moviePath,
                                   [moviePath = m_moviePath, done = std::move(done)](std::optional<QString> error) {
                                       if (error)
                                           RecordingsInProgress::remove(moviePath);
                                       done(std::move(error));
                                   });
    }
    void stop(std::function<void(std::optional<CaptureEngine::Result>, QString)> done) override
    {
        m_engine.stopInBackground(std::move(done));
    }
    void cancel(std::function<void()> done) override { m_engine.cancelInBackground(std::move(done)); }
    void pause() override { m_engine.pause(); }
    void resume() override { m_engine.resume(); }
    void updateSourceRect(const QRectF& sourceRect) override { m_engine.updateSourceRect(sourceRect); }
    void includeOwnWindows(const QList<uint32_t>& windows, std::function<void(const QString&)> done) override
    {
        m_engine.includeOwnWindows(windows, std::move(done));
    }
    QString moviePath() const override { return m_moviePath; }

private:
    CaptureEngine m_engine;
    Platform::Scheduler& m_clock;
    QString m_workFolder;
    QString m_moviePath;
};

// The session's camera bubble: the armed preview taken over, or a new one.
class CameraAdapter final : public RecordingCameraPort {
public:
    explicit CameraAdapter(const RecordingServices& services) : m_services(services) {}
    void setUp(const QRectF& over, const AppSettings& settings) override
    {
        if (m_camera)
            return;
        const RecordingCameraOptions options =
            RecordingCameraOptions::stored(settings, RecordingCameraPreferences::standard());
        m_camera = RecordingCameraController::takeArmedPreview();
        if (!m_camera)
            m_camera = std::make_unique<RecordingCameraController>(m_services, RecordingCameraPreferences::standard());
        m_camera->setOnEnabledChange([this] {
            if (onEnabledChange && m_camera)
                onEnabledChange(m_camera->isShowing());
        });
        if (!m_camera->isShowing())
            m_camera->prepare(over, options);
        else
            m_camera->reconfigure(over, options, RecordingCameraStage::recording);
    }
    void hide() override
    {
        if (m_camera)
            m_camera->close();
        m_camera.reset();
    }
    void setPaused(bool paused) override
    {
        if (m_camera)
            m_camera->setPaused(paused);
    }
    bool isAvailable() const override { return m_camera && m_camera->isAvailable(); }
    bool isOn() const override { return m_camera && m_camera->isShowing(); }
    void setEnabled(bool on) override
    {
        if (m_camera)
            m_camera->setEnabled(on);
    }
    void presentMenu(std::optional<QRectF> anchor) override
    {
        if (m_camera)
            m_camera->presentMenu(anchor);
    }
    void endArmedPreview() override { RecordingCameraController::endArmedPreview(true); }
    std::optional<uint32_t> overlayWindowID() const override
    {
        return m_camera ? m_camera->overlayWindowID() : std::nullopt;
    }
    void follow(const QRectF& region) override
    {
        if (m_camera)
            m_camera->followRegion(region);
    }
    void bringToFront() override
    {
        if (m_camera && m_camera->isShowing())
            m_camera->bringToFront();
    }

private:
    RecordingServices m_services;
    std::unique_ptr<RecordingCameraController> m_camera;
};

}  // namespace

RecordingControllerPorts ports(const RecordingServices& services, Platform::UserDefaults& defaults,
                               const QString& workFolder, decltype(RecordingControllerPorts::pickTarget) pickTarget)
{
    Platform::Scheduler& clock = *services.clock;
    Platform::ScreenList& screenList = *services.screens;
    Platform::Pasteboard& pasteboard = *services.pasteboard;
    NebrikAnnotation::PixelBufferPool& pixelBuffers = *services.pixelBuffers;
    Platform::WindowStack& stack = *services.windowStack;
    Platform::X11::WorkerConnection& worker = *services.worker;
    const auto screens = [&screenList] { return RecordingTarget::currentScreens(screenList); };
    RecordingControllerPorts made;
    made.scheduler = &clock;
    made.presentation = services.presentation;
    made.hasPermission = [] { return ScreenRecordingPermission::isGranted(); };
    // The region session's own alert: the session, not a setting, keeps the screen out of reach.
    made.presentPermissionGuidance = [] { ScreenRecordingGuidanceAlert::present(); };
    made.pickTarget = std::move(pickTarget);
    made.displayUnderCursor = [screens, &screenList] {
        return RecordingTarget::displayUnderCursor(screens(), screenList.pointerLocation());
    };
    made.targetFor = [screens](const QRectF& rect, std::optional<uint32_t> window) {
        return window ? RecordingTarget::window(*window, rect, screens()) : RecordingTarget::region(rect, screens());
    };
    // The save folder takes the movie at its end: one on a full disk would
    // leave the whole recording undelivered.
    made.folderWithoutRoom = [workFolder, &defaults]() -> std::optional<QString> {
        if (RecordingsInProgress::isOutOfRoom(workFolder))
            return workFolder;
        try {
            const QString saveFolder =
                CaptureSaveFolder::captures().withFolder(defaults, [](const QString& folder) { return folder; });
            if (RecordingsInProgress::isOutOfRoom(saveFolder))
                return saveFolder;
        } catch (const CaptureFolderError&) {
            // Told at the delivery, which keeps the movie where it was recorded.
        }
        return std::nullopt;
    };
    made.loadSettings = [&defaults] { return SettingsStore(defaults).load(); };
    made.preferredFormat = [&defaults] { return RecordingFormats::loadPreferred(defaults); };
    made.preferredPinAfterGIF = [&defaults] { return defaults.object(RecordingArmedModel::pinAfterGIFKey).toBool(); };
    made.makeEngine = [workFolder, services](const AppSettings& settings) -> std::unique_ptr<RecordingEnginePort> {
        return std::make_unique<EngineAdapter>(settings, workFolder, services);
    };
    made.chrome = std::make_shared<RecordingChrome>(clock, screenList, stack);
    made.camera = std::make_shared<CameraAdapter>(services);
    made.effects = makeRecordingEffectsPort(defaults, clock, stack);
    made.deliver = [&defaults, workFolder](const RecordingDeliveryRequest& request,
                                           std::function<void(double)> progress,
                                           std::function<void(RecordingDeliveryOutcome)> done) {
        // Progress and the outcome come back on the main thread, where the
        // controller's own guards drop them once it is gone.
        QThreadPool::globalInstance()->start([request, workFolder, &defaults, progress, done] {
            const RecordingDeliveryOutcome outcome =
                RecordingDelivery::deliver(request, workFolder, defaults, [&](double fraction) {
                    Platform::MainThread::post([progress, fraction] { progress(fraction); });
                });
            Platform::MainThread::post([done, outcome] { done(outcome); });
        });
    };
    made.copyToClipboard = [&pasteboard](const QString& file) {
        OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, QList<QUrl>{QUrl::fromLocalFile(file)},
                             pasteboard);
    };
    // Shown after every recording unasked: where no file manager answers
    // (openbox, i3) that fails quietly, as the toast already said what became
    // of the recording, and the person's own "Show" on its card still names the folder.
    made.reveal = [](const QString& file) {
        FinderReveal::select(file, [](const QString& folder) {
            qCInfo(lcShared).noquote() << "[Nebrik] no file manager showed the recording in " + folder;
        });
    };
    made.toast = [&screenList, &clock, &stack](const QString& text) {
        ScreenshotToast::show(text, 1.6, screenList, clock, stack);
    };
    made.notice = [&screenList, &clock, &stack](const QString& text) {
        ScreenshotToast::show(text, 4.0, screenList, clock, stack, ScreenshotToast::Weight::held);
    };
    made.beep = [] { RecordingCameraController::playBeep(); };
    made.diagnostics = [](const QString& line) { qCInfo(lcShared).noquote() << line; };
    made.stopShortcutHint = [](const AppSettings& settings) -> std::optional<QString> {
        if (!settings.recordingHotkey)
            return std::nullopt;
        return settings.recordingHotkey->displayName();
    };
    made.annotateHoldSymbol = [](const AppSettings& settings) -> std::optional<QString> {
        if (!RecordingDrawingKeys::drawModifier(settings.annotationDrawModifier, BuildTarget::current()))
            return std::nullopt;
        return label(settings.annotationDrawModifier);
    };
    made.makeDrawingLayer = [&clock, &screenList, &pasteboard, &pixelBuffers,
                             &stack]() -> std::unique_ptr<RecordingDrawingLayerPort> {
        return std::make_unique<RecordingAnnotationController>(clock, screenList, pasteboard, pixelBuffers, stack);
    };
    made.compositorRunning = [] { return Platform::X11Compositor::isRunning(); };
    made.windowScreenRect = [&worker](uint32_t window) -> std::optional<QRectF> {
        for (const Platform::X11WindowInfo& info : Platform::X11WindowList::read(worker))
            if (info.client == window || info.frame == window)
                return Platform::ScreenGeometry::fromQt(QRectF(info.bounds));
        return std::nullopt;
    };
    made.screenFrame = [screens](uint32_t displayID) -> std::optional<QRectF> {
        for (const RecordingScreen& screen : screens())
            if (screen.displayID == displayID)
                return screen.info.frame;
        return std::nullopt;
    };
    return made;
}

}  // namespace NebrikShared::RecordingControllerWiring
