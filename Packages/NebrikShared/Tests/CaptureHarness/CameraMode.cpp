#include "CameraMode.h"

#include "HarnessSupport.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>

namespace CaptureHarness {

using NebrikShared::RecordingCameraController;

namespace {

// Root pixels to the toolkit's points with y up.
QRectF modelRect(const QRect& rect)
{
    const double scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    const QRectF points(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale);
    return Platform::ScreenGeometry::fromQt(points);
}

}  // namespace

CameraMode::CameraMode(Host host, NebrikShared::RecordingServices services, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_services(services)
{
    RecordingCameraController::setBeep([this] {
        m_host.report(QStringLiteral("beep"), {});
        QApplication::beep();
    });
}

CameraMode::~CameraMode()
{
    RecordingCameraController::endArmedPreview(true);
    RecordingCameraController::setBeep({});
}

void CameraMode::show(const QString& id, const QRect& rect)
{
    if (isShowing() && RecordingCameraController::armedPreview()) {
        m_rect = rect;
        RecordingCameraController::updateArmedPreview(modelRect(rect));
        reportState();
        m_host.result(id, QStringLiteral("region"), {{QStringLiteral("rect"), rectJson(rect)}});
        return;
    }
    m_id = id;
    m_rect = rect;
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    const auto options =
        NebrikShared::RecordingCameraOptions::stored(NebrikShared::SettingsStore(defaults).load(),
                                                     NebrikShared::RecordingCameraPreferences(defaults));
    RecordingCameraController::showArmedPreview(m_services, modelRect(rect), options);
    connectPreview();
    reportState();
}

void CameraMode::connectPreview()
{
    RecordingCameraController* preview = RecordingCameraController::armedPreview();
    if (!preview || m_watched == preview)
        return;
    m_watched = preview;
    // Only while it is the armed preview: a recording that takes it over reports its own.
    const auto report = [this, preview] {
        if (RecordingCameraController::armedPreview() == preview)
            reportState();
    };
    connect(preview, &RecordingCameraController::enabledChanged, this, report);
    connect(preview, &RecordingCameraController::overlayWindowsChanged, this, report);
}

void CameraMode::reportState()
{
    const RecordingCameraController* preview = RecordingCameraController::armedPreview();
    QJsonObject fields{{QStringLiteral("id"), m_id},
                       {QStringLiteral("enabled"), preview && preview->isShowing()},
                       {QStringLiteral("available"), preview && preview->isAvailable()}};
    if (preview && preview->overlayWindowID())
        fields.insert(QStringLiteral("overlayWindow"), hexWindow(*preview->overlayWindowID()));
    else
        fields.insert(QStringLiteral("overlayWindow"), QJsonValue::Null);
    m_host.report(QStringLiteral("camera"), fields);
    // Once the bubble's first frame is on the screen.
    if (preview && preview->bubble() && m_awaitedFrame != preview->bubble()) {
        m_awaitedFrame = preview->bubble();
        new FirstFrame(preview->bubble(), [this, id = m_id] {
            m_host.report(QStringLiteral("shown"),
                          {{QStringLiteral("id"), id}, {QStringLiteral("what"), QStringLiteral("camera")}});
        });
    }
}

void CameraMode::listCameras(const QString& id)
{
    QJsonArray cameras;
    for (const auto& [camera, name] : RecordingCameraController::availableCameras(*m_services.cameras))
        cameras.append(QJsonObject{{QStringLiteral("id"), camera}, {QStringLiteral("name"), name}});
    m_host.report(QStringLiteral("cameras"), {{QStringLiteral("id"), id}, {QStringLiteral("cameras"), cameras}});
}

void CameraMode::stop()
{
    if (!isShowing())
        return;
    const QString id = std::exchange(m_id, QString());
    RecordingCameraController::endArmedPreview(true);
    m_host.result(id, QStringLiteral("region"), {{QStringLiteral("rect"), rectJson(m_rect)}});
}

void CameraMode::cancel()
{
    m_id.clear();
    RecordingCameraController::endArmedPreview(true);
}

}  // namespace CaptureHarness
