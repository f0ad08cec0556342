#include "NebrikShared/Capture/Recording/RecordingCameraController.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Recording/RecordingCameraFraming.h"
#include "NebrikShared/Capture/Recording/RecordingCameraLayout.h"
#include "NebrikShared/Capture/Recording/RecordingCameraRenderer.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThreadPool>

namespace NebrikShared {

namespace Layout = RecordingCameraLayout;
using Platform::Camera::Device;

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

QString rectText(const QRectF& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()), QString::number(r.height()));
}

}  // namespace

RecordingCameraController::RecordingCameraController(const RecordingServices& services,
                                                     RecordingCameraPreferences preferences, QObject* parent)
    : QObject(parent), m_services(services), m_preferences(preferences), m_camera(services)
{
    // A camera left open would go on painting frames on its own thread after
    // the application is gone: it is closed, and the close waited for, while
    // the application still exists. The bubble itself goes with its owner.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            m_camera.close();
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
    m_isAvailable = sameCamera && m_camera.isOpen() ? regionHoldsBubble(region, options)
                                                    : isUsable(*m_services.cameras, region, options);
    if (options.enabled && m_isAvailable) {
        if (!sameCamera)
            hideBubble();
        if (isShowing()) {
            applyGeometry();
            applyRendererParameters();
            if (m_stage == RecordingCameraStage::arming)
                m_camera.switchQuality(m_options.effectiveQuality());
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

void RecordingCameraController::hideBubble()
{
    m_camera.close();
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

RecordingCameraRenderer::Parameters RecordingCameraController::rendererParameters() const
{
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
    return parameters;
}

void RecordingCameraController::applyRendererParameters()
{
    if (m_bubble && m_camera.isOpen())
        m_camera.update(rendererParameters());
}

void RecordingCameraController::startCapture()
{
    const std::optional<Device> camera = cameraFor(*m_services.cameras, m_options.deviceID);
    if (!camera)
        return;
    const QPointer<RecordingCameraBubbleView> bubble = m_bubble;
    const QPointer<RecordingCameraController> self(this);
    m_camera.open(
        *camera, m_options.effectiveQuality(), rendererParameters(),
        [bubble](const QImage& picture) {
            if (bubble)
                bubble->setPicture(picture);
        },
        [self] {
            if (self)
                self->captureFailed();
        });
}

void RecordingCameraController::captureFailed()
{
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
