#pragma once
// The open camera of a camera bubble and the renderer of its pictures. Opening,
// switching the capture size and closing run on one worker for every camera
// ("app.nebrik.recording.camera"); the main thread never waits for them. The
// capture size follows the wanted quality: the first of its sizes the camera
// offers, else the camera's largest up to 1920 by 1080. While the size
// switches, the renderer holds its last picture for up to holdTimeout.
//
// A closed session's camera is closed on the worker and the renderer dropped
// afterwards on the main thread; a failure to open is reported only while the
// session that met it is still the open one. Main thread only.
#include "NebrikShared/Capture/Recording/RecordingCameraQuality.h"
#include "NebrikShared/Capture/Recording/RecordingCameraRenderer.h"
#include "NebrikShared/Capture/Recording/RecordingServices.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class SerialQueue;
namespace Camera {
struct Device;
}  // namespace Camera
}  // namespace Platform

namespace NebrikShared {

class RecordingCameraSession {
public:
    static inline const QString queueLabel = QStringLiteral("app.nebrik.recording.camera");
    // How long the bubble keeps its picture while the camera switches size.
    static constexpr double holdTimeout = 2.5;

    // Takes the cameras and the clock from `services`; they are needed only to open.
    explicit RecordingCameraSession(const RecordingServices& services);
    // Closes what is open; waits for nothing.
    ~RecordingCameraSession();
    RecordingCameraSession(const RecordingCameraSession&) = delete;
    RecordingCameraSession& operator=(const RecordingCameraSession&) = delete;

    // Opens `device` at the size of `quality`, closing what was open first;
    // the renderer starts with `parameters`. Each picture goes to `picture`;
    // `failed` is called on the main thread when the camera does not open,
    // unless this session was closed or reopened meanwhile. False when the
    // camera gives no source.
    bool open(const Platform::Camera::Device& device, RecordingCameraQuality quality,
              const RecordingCameraRenderer::Parameters& parameters, std::function<void(const QImage&)> picture,
              std::function<void()> failed);
    // Hands the camera to the worker to be closed and forgets its quality.
    void close();
    bool isOpen() const { return m_session != nullptr; }

    // Switches an open camera to the size of `quality` unless it is there
    // already; the renderer holds its picture meanwhile.
    void switchQuality(RecordingCameraQuality quality);
    std::optional<RecordingCameraQuality> openedQuality() const { return m_openedQuality; }
    // Hands the renderer new parameters when they differ from its own.
    void update(const RecordingCameraRenderer::Parameters& parameters);
    // The size of the camera's frames, read under the renderer's lock; empty
    // before the first frame or when nothing is open.
    QSize sourceSize() const;

    // The worker every camera opens, switches and closes on.
    static Platform::SerialQueue& queue();

private:
    struct Open;

    Platform::Camera::System* m_cameras = nullptr;
    Platform::Scheduler* m_clock = nullptr;
    std::shared_ptr<Open> m_session;
    std::optional<RecordingCameraQuality> m_openedQuality;
};

}  // namespace NebrikShared
