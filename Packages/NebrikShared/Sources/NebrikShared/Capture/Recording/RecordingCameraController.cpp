#include "NebrikShared/Capture/Recording/RecordingCameraController.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Recording/RecordingCameraFraming.h"
#include "NebrikShared/Capture/Recording/RecordingCameraLayout.h"
#include "NebrikShared/Capture/Recording/RecordingCameraRenderer.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <cstdio>

namespace NebrikShared {

namespace Layout = RecordingCameraLayout;
using Platform::Camera::Device;

// The camera and its renderer, dropped together. The source is closed on the
// session worker before the renderer goes, and the renderer goes on the main
// thread, where its pictures are delivered.
struct RecordingCameraController::Session {
    Platform::Camera::System* cameras = nullptr;
    Device device;
    std::unique_ptr<Platform::Camera::Source> source;
    std::unique_ptr<RecordingCameraRenderer> renderer;
};

namespace {

std::unique_ptr<RecordingCameraController>& previewSlot()
{
    static std::unique_ptr<RecordingCameraController> slot;
    return slot;
}
bool previewIsHandingOff = false;

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

std::optional<Device> cameraFor(Platform::Camera::System& cameras, const std::optional<QString>& deviceID)
{
    if (deviceID)
        if (std::optional<Device> chosen = cameras.device(*deviceID))
            return chosen;
    return cameras.defaultDevice();
}

// The capture size for a quality: the first candidate the camera offers,
// else its largest size up to 1920 by 1080.
QSize captureSize(Platform::Camera::System& cameras, const Device& device, RecordingCameraQuality quality)
{
    const QList<QSize> candidates = quality == RecordingCameraQuality::hd1080
                                        ? QList<QSize>{QSize(1920, 1080), QSize(1280, 720)}
                                        : QList<QSize>{QSize(1280, 720)};
    for (const QSize& candidate : candidates)
        if (cameras.largestSize(device, candidate) == candidate)
            return candidate;
    return cameras.largestSize(device, QSize(1920, 1080)).value_or(QSize(1280, 720));
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()), QString::number(r.height()));
}

// Hands the session to the worker to close its camera, then back to the main
// thread, where the last reference to it goes.
void retire(std::shared_ptr<void> session, std::function<void()> closeCamera)
{
    RecordingCameraController::sessionQueue().async(
        [session = std::move(session), closeCamera = std::move(closeCamera)]() mutable {
            closeCamera();
            Platform::MainThread::post([session = std::move(session)] {});
        });
}

}  // namespace

RecordingCameraController::RecordingCameraController(const RecordingServices& services,
                                                     RecordingCameraPreferences preferences, QObject* parent)
    : QObject(parent), m_services(services), m_preferences(preferences)
{
    // A camera left open would go on painting frames on its own thread after
    // the application is gone: it is closed, and the close waited for, while
    // the application still exists. The bubble itself goes with its owner.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            closeSession();
            m_openedQuality.reset();
            sessionQueue().sync([] {});
        });
}

RecordingCameraController::~RecordingCameraController()
{
    const QPointer<RecordingCameraBubbleView> bubble = m_bubble;
    hideBubble();
    // No event loop may come to delete it later.
    delete bubble.data();
}

Platform::SerialQueue& RecordingCameraController::sessionQueue()
{
    static Platform::SerialQueue queue(sessionQueueLabel);
    // Cameras already handed over to be closed are closed before the
    // application goes, even when no controller is left to wait for them.
    static const bool drainsAtQuit = [] {
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { queue.sync([] {}); });
        return true;
    }();
    Q_UNUSED(drainsAtQuit);
    return queue;
}

void RecordingCameraController::setBeep(std::function<void()> beep)
{
    beepHook() = std::move(beep);
}

void RecordingCameraController::beep()
{
    playBeep();
}

void RecordingCameraController::playBeep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

QSize RecordingCameraController::cameraSourceSize() const
{
    return m_session ? m_session->renderer->sourceSize() : QSize();
}

std::optional<QRectF> RecordingCameraController::bubbleFrame() const
{
    if (!m_bubble)
        return std::nullopt;
    return Platform::ScreenGeometry::fromQt(QRectF(m_bubble->geometry()));
}

namespace {

bool regionHoldsBubble(const QRectF& region, const RecordingCameraOptions& options)
{
    const double side = options.resolvedSize(region.size());
    const double largest = Layout::maximumSide(options.shape, region.size());
    return std::min(side, largest) >= Layout::minimumSide;
}

}  // namespace

bool RecordingCameraController::isUsable(Platform::Camera::System& cameras, const QRectF& region,
                                         const RecordingCameraOptions& options)
{
    const std::optional<Device> camera = cameraFor(cameras, options.deviceID);
    if (!camera || !cameras.canOpen(*camera))
        return false;
    return regionHoldsBubble(region, options);
}

QList<std::pair<QString, QString>> RecordingCameraController::availableCameras(Platform::Camera::System& cameras)
{
    QList<std::pair<QString, QString>> available;
    for (const Device& device : cameras.devices())
        available.append({device.id, device.name});
    return available;
}

void RecordingCameraController::prepareCamera(Platform::Camera::System& cameras, std::function<void(bool)> done)
{
    QThreadPool::globalInstance()->start([&cameras, done = std::move(done)] {
        const std::optional<Device> camera = cameras.defaultDevice();
        const bool opens = camera && cameras.canOpen(*camera);
        Platform::MainThread::post([done, opens] { done(opens); });
    });
}

void RecordingCameraController::prepare(const QRectF& region, const RecordingCameraOptions& options)
{
    reconfigure(region, options, m_stage);
    if (options.enabled && !m_isAvailable)
        ScreenshotDiagnostics::log(QStringLiteral("camera: unavailable for this session (region ") + rectText(region) +
                                   u')');
}

void RecordingCameraController::reconfigure(const QRectF& region, const RecordingCameraOptions& options,
                                            RecordingCameraStage stage)
{
    const std::optional<quint32> windowBefore = m_overlayWindowID;
    const bool shownBefore = isShowing();
    const bool sameCamera = options.deviceID == m_options.deviceID;
    m_regionRect = region;
    m_options = options;
    m_stage = stage;
    setLevelForStage();
    // The open camera of a shown bubble needs no new look at the device: a
    // drag or a wheel step reconfigures many times a second.
    m_isAvailable =
        sameCamera && m_session ? regionHoldsBubble(region, options) : isUsable(*m_services.cameras, region, options);
    if (options.enabled && m_isAvailable) {
        if (!sameCamera)
            hideBubble();
        if (isShowing()) {
            applyGeometry();
            applyRendererParameters();
            if (m_stage == RecordingCameraStage::arming)
                applyQuality();
        } else {
            showBubble();
        }
    } else {
        hideBubble();
    }
    if (isShowing() != shownBefore)
        enabledChange();
    if (m_overlayWindowID != windowBefore)
        overlayWindowsChange();
}

bool RecordingCameraController::isShowing() const
{
    return m_bubble != nullptr;
}

RecordingCameraBubbleView* RecordingCameraController::bubble() const
{
    return m_bubble;
}

void RecordingCameraController::enabledChange()
{
    if (m_onEnabledChange)
        m_onEnabledChange();
    Q_EMIT enabledChanged();
}

void RecordingCameraController::overlayWindowsChange()
{
    if (m_onOverlayWindowsChanged)
        m_onOverlayWindowsChanged();
    Q_EMIT overlayWindowsChanged();
}

void RecordingCameraController::close()
{
    hideBubble();
}

void RecordingCameraController::setLevelForStage()
{
    if (!m_bubble || s_isMenuOpen)
        return;
    m_bubble->floating().setLevel(m_stage == RecordingCameraStage::arming ? Platform::WindowLevel::cameraPreview
                                                                          : Platform::WindowLevel::camera);
}

void RecordingCameraController::showBubble()
{
    if (m_bubble)
        return;
    const std::optional<QSizeF> content =
        Layout::contentSize(m_options.shape, m_options.resolvedSize(regionSize()), regionSize());
    if (!content)
        return;
    const QSizeF box = Layout::boxSize(*content);
    const QRectF frame = Layout::frame(m_preferences.position(), box, m_regionRect);
    auto* bubble =
        new RecordingCameraBubbleView(m_options,
                                      m_stage == RecordingCameraStage::arming ? Platform::WindowLevel::cameraPreview
                                                                              : Platform::WindowLevel::camera,
                                      *m_services.windowStack, *m_services.pinches);
    const QPointer<RecordingCameraController> self(this);
    RecordingCameraBubblePointer& pointer = bubble->pointer;
    pointer.onDragBegan = [self] {
        if (self)
            self->dragBegan();
    };
    pointer.onDrag = [self](QSizeF movement) {
        if (self)
            self->dragBubble(movement);
    };
    pointer.onDragEnded = [self] {
        if (self)
            self->dragEnded();
    };
    pointer.onPan = [self](QSizeF movement) {
        if (self)
            self->panBy(movement);
    };
    pointer.canPan = [self] { return self && self->canPan(); };
    pointer.onMenu = [self] {
        if (self)
            self->presentMenu();
    };
    bubble->onScrollSize = [self](double delta) {
        if (self)
            self->adjustSize(delta);
    };
    bubble->onScrollZoom = [self](double delta) {
        if (self)
            self->adjustZoom(delta);
    };
    bubble->onMagnify = [self](double magnification, QPointF at) {
        const bool option = QApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        return self && self->handleMagnify(magnification, at, option);
    };
    bubble->onContentSizeChange = [self] {
        if (self)
            self->applyRendererParameters();
    };
    bubble->setGeometry(Platform::ScreenGeometry::toQt(frame).toRect());
    bubble->show();
    m_bubble = bubble;
    m_overlayWindowID = quint32(bubble->winId());
    if (m_isPaused)
        bubble->setPaused(true);
    startCapture();
}

void RecordingCameraController::closeSession()
{
    if (!m_session)
        return;
    std::shared_ptr<Session> session = std::move(m_session);
    session->renderer->releaseHeldFrame();
    session->renderer->onFrame = nullptr;
    Platform::Camera::Source* source = session->source.get();
    retire(session, [source] { source->close(); });
}

void RecordingCameraController::hideBubble()
{
    closeSession();
    m_openedQuality.reset();
    if (m_bubble) {
        // Later: a menu choice that replaces the bubble runs inside the old
        // bubble's own press handler.
        m_bubble->hide();
        m_bubble->deleteLater();
        m_bubble = nullptr;
    }
    m_overlayWindowID.reset();
}

void RecordingCameraController::applyGeometry()
{
    if (!m_bubble) {
        hideBubble();
        return;
    }
    const std::optional<QSizeF> content =
        Layout::contentSize(m_options.shape, m_options.resolvedSize(regionSize()), regionSize());
    if (!content) {
        hideBubble();
        return;
    }
    m_bubble->apply(m_options);
    const QRectF frame = Layout::frame(m_preferences.position(), Layout::boxSize(*content), m_regionRect);
    m_bubble->setGeometry(Platform::ScreenGeometry::toQt(frame).toRect());
}

void RecordingCameraController::applyRendererParameters()
{
    if (!m_bubble || !m_session)
        return;
    const QSizeF content = m_bubble->pictureRect().size();
    const double aspect = aspectRatio(m_options.shape);
    const double scale = m_bubble->devicePixelRatioF();
    const QSizeF pixels =
        RecordingCameraFraming::targetPixelSize(content, m_options.resolvedSize(regionSize()), aspect, scale);
    RecordingCameraRenderer::Parameters parameters;
    parameters.targetPixelSize = pixels.toSize();
    parameters.aspect = aspect;
    parameters.zoom = m_options.zoom;
    parameters.pan = m_options.pan;
    parameters.mirrored = m_options.mirrored;
    parameters.background = m_options.background;
    if (m_session->renderer->parameters() != parameters)
        m_session->renderer->update(parameters);
}

void RecordingCameraController::applyQuality()
{
    if (!m_session)
        return;
    const RecordingCameraQuality quality = m_options.effectiveQuality();
    if (m_openedQuality == quality)
        return;
    const std::optional<RecordingCameraQuality> previous = m_openedQuality;
    m_openedQuality = quality;
    m_session->renderer->beginHold(holdTimeout);
    const std::shared_ptr<Session> session = m_session;
    sessionQueue().async([session, previous, quality] {
        QElapsedTimer timer;
        timer.start();
        session->source->resize(captureSize(*session->cameras, session->device, quality));
        ScreenshotDiagnostics::log(QStringLiteral("camera preset: %1 \u2192 %2 committed in %3ms")
                                       .arg(previous ? toRaw(*previous) : QStringLiteral("none"), toRaw(quality))
                                       .arg(timer.elapsed()));
    });
}

void RecordingCameraController::startCapture()
{
    Platform::Camera::System& cameras = *m_services.cameras;
    const std::optional<Device> camera = cameraFor(cameras, m_options.deviceID);
    if (!camera)
        return;
    auto session = std::make_shared<Session>();
    session->cameras = &cameras;
    session->device = *camera;
    session->source = cameras.makeSource(*camera);
    if (!session->source)
        return;
    session->renderer = std::make_unique<RecordingCameraRenderer>(*m_services.clock);
    const QPointer<RecordingCameraBubbleView> bubble = m_bubble;
    session->renderer->onFrame = [bubble](const QImage& picture) {
        if (bubble)
            bubble->setPicture(picture);
    };
    RecordingCameraRenderer* renderer = session->renderer.get();
    session->source->onFrame = [renderer](QImage frame) { renderer->submit(std::move(frame)); };
    m_session = session;
    m_openedQuality = m_options.effectiveQuality();
    applyRendererParameters();
    const QPointer<RecordingCameraController> self(this);
    const RecordingCameraQuality quality = *m_openedQuality;
    sessionQueue().async([self, session, quality] {
        Platform::Camera::OpenFailure failure = Platform::Camera::OpenFailure::none;
        QString error;
        if (session->source->open(captureSize(*session->cameras, session->device, quality), &failure, &error))
            return;
        // The camera's name as plain text, never as a format.
        const QByteArray line = "[Nebrik] camera bubble: no usable input for " + session->device.name.toUtf8() + " (" +
                                error.toUtf8() + ")\n";
        std::fputs(line.constData(), stderr);
        Platform::MainThread::post([self, session] {
            if (self)
                self->captureFailed(session, session->device.name);
        });
    });
}

void RecordingCameraController::captureFailed(const std::shared_ptr<Session>& session, const QString&)
{
    // A bubble rebuilt since then has a session of its own.
    if (m_session != session)
        return;
    hideBubble();
    m_isAvailable = false;
    enabledChange();
    overlayWindowsChange();
}

void RecordingCameraController::followRegion(const QRectF& region)
{
    m_regionRect = region;
    if (!m_bubble)
        return;
    const QRectF current = *bubbleFrame();
    const QRectF frame = Layout::frame(m_preferences.position(), current.size(), region);
    m_bubble->setGeometry(Platform::ScreenGeometry::toQt(frame).toRect());
}

void RecordingCameraController::setTemporarilyHidden(bool hidden)
{
    if (!m_bubble)
        return;
    if (hidden)
        m_bubble->hide();
    else
        bringToFront();
}

void RecordingCameraController::bringToFront()
{
    if (!m_bubble)
        return;
    if (m_bubble->isVisible())
        m_bubble->floating().raise();
    else
        m_bubble->show();
}

// The armed preview.

RecordingCameraController* RecordingCameraController::armedPreview()
{
    return previewSlot().get();
}

void RecordingCameraController::showArmedPreview(const RecordingServices& services, const QRectF& region,
                                                 const RecordingCameraOptions& options)
{
    if (!options.enabled) {
        if (!previewIsHandingOff)
            endArmedPreview(true);
        return;
    }
    if (RecordingCameraController* preview = armedPreview()) {
        preview->reconfigure(region, options, RecordingCameraStage::arming);
        return;
    }
    auto controller = std::make_unique<RecordingCameraController>(services, RecordingCameraPreferences::standard());
    controller->m_stage = RecordingCameraStage::arming;
    RecordingCameraController* created = controller.get();
    previewSlot() = std::move(controller);
    created->prepare(region, options);
}

void RecordingCameraController::updateArmedPreview(const QRectF& region)
{
    if (RecordingCameraController* preview = armedPreview())
        preview->reconfigure(region, preview->m_options, RecordingCameraStage::arming);
}

void RecordingCameraController::suspendArmedPreview()
{
    if (RecordingCameraController* preview = armedPreview(); preview && preview->m_bubble)
        preview->m_bubble->hide();
}

void RecordingCameraController::resumeArmedPreview(const QRectF& region)
{
    if (RecordingCameraController* preview = armedPreview()) {
        preview->reconfigure(region, preview->m_options, RecordingCameraStage::arming);
        preview->bringToFront();
    }
}

void RecordingCameraController::handOffArmedPreview()
{
    if (armedPreview())
        previewIsHandingOff = true;
}

void RecordingCameraController::endArmedPreview(bool force)
{
    if (!force && previewIsHandingOff)
        return;
    if (RecordingCameraController* preview = armedPreview())
        preview->hideBubble();
    previewSlot().reset();
    previewIsHandingOff = false;
}

std::unique_ptr<RecordingCameraController> RecordingCameraController::takeArmedPreview()
{
    previewIsHandingOff = false;
    return std::move(previewSlot());
}

}  // namespace NebrikShared
