#include "NebrikShared/Capture/Recording/RecordingCameraSession.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/SerialQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <cstdio>

namespace NebrikShared {

using Platform::Camera::Device;

// The camera and its renderer, dropped together. The source is closed on the
// worker before the renderer goes, and the renderer goes on the main thread,
// where its pictures are delivered. `failed` is read and cleared on the main
// thread only, so a closed session reports nothing.
struct RecordingCameraSession::Open {
    Platform::Camera::System* cameras = nullptr;
    Device device;
    std::unique_ptr<Platform::Camera::Source> source;
    std::unique_ptr<RecordingCameraRenderer> renderer;
    std::function<void()> failed;
};

namespace {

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

}  // namespace

RecordingCameraSession::RecordingCameraSession(const RecordingServices& services)
    : m_cameras(services.cameras), m_clock(services.clock)
{}

RecordingCameraSession::~RecordingCameraSession()
{
    close();
}

Platform::SerialQueue& RecordingCameraSession::queue()
{
    static Platform::SerialQueue queue(queueLabel);
    // Cameras already handed over to be closed are closed before the
    // application goes, even when no session is left to wait for them.
    static const bool drainsAtQuit = [] {
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { queue.sync([] {}); });
        return true;
    }();
    Q_UNUSED(drainsAtQuit);
    return queue;
}

bool RecordingCameraSession::open(const Device& device, RecordingCameraQuality quality,
                                  const RecordingCameraRenderer::Parameters& parameters,
                                  std::function<void(const QImage&)> picture, std::function<void()> failed)
{
    close();
    auto session = std::make_shared<Open>();
    session->cameras = m_cameras;
    session->device = device;
    session->source = m_cameras->makeSource(device);
    if (!session->source)
        return false;
    session->renderer = std::make_unique<RecordingCameraRenderer>(*m_clock);
    session->renderer->onFrame = std::move(picture);
    session->failed = std::move(failed);
    RecordingCameraRenderer* renderer = session->renderer.get();
    session->source->onFrame = [renderer](QImage frame) { renderer->submit(std::move(frame)); };
    m_session = session;
    m_openedQuality = quality;
    // Before the camera opens, so that its first picture is framed already.
    update(parameters);
    queue().async([session, quality] {
        Platform::Camera::OpenFailure failure = Platform::Camera::OpenFailure::none;
        QString error;
        if (session->source->open(captureSize(*session->cameras, session->device, quality), &failure, &error))
            return;
        // The camera's name as plain text, never as a format.
        const QByteArray line = "[Nebrik] camera bubble: no usable input for " + session->device.name.toUtf8() + " (" +
                                error.toUtf8() + ")\n";
        std::fputs(line.constData(), stderr);
        Platform::MainThread::post([session] {
            if (const std::function<void()> failed = session->failed)
                failed();
        });
    });
    return true;
}

void RecordingCameraSession::close()
{
    m_openedQuality.reset();
    if (!m_session)
        return;
    std::shared_ptr<Open> session = std::move(m_session);
    session->failed = nullptr;
    session->renderer->releaseHeldFrame();
    session->renderer->onFrame = nullptr;
    // The last reference goes on the main thread, after the camera closed.
    queue().async([session = std::move(session)]() mutable {
        session->source->close();
        Platform::MainThread::post([session = std::move(session)] {});
    });
}

void RecordingCameraSession::switchQuality(RecordingCameraQuality quality)
{
    if (!m_session || m_openedQuality == quality)
        return;
    const std::optional<RecordingCameraQuality> previous = m_openedQuality;
    m_openedQuality = quality;
    m_session->renderer->beginHold(holdTimeout);
    const std::shared_ptr<Open> session = m_session;
    queue().async([session, previous, quality] {
        QElapsedTimer timer;
        timer.start();
        session->source->resize(captureSize(*session->cameras, session->device, quality));
        ScreenshotDiagnostics::log(QStringLiteral("camera preset: %1 \u2192 %2 committed in %3ms")
                                       .arg(previous ? toRaw(*previous) : QStringLiteral("none"), toRaw(quality))
                                       .arg(timer.elapsed()));
    });
}

void RecordingCameraSession::update(const RecordingCameraRenderer::Parameters& parameters)
{
    if (m_session && m_session->renderer->parameters() != parameters)
        m_session->renderer->update(parameters);
}

QSize RecordingCameraSession::sourceSize() const
{
    return m_session ? m_session->renderer->sourceSize() : QSize();
}

}  // namespace NebrikShared
