#pragma once
// The harness's camera modes: `camera` shows the camera bubble over a
// rectangle as the region overlay's armed preview does (a second start moves
// it there), and `cameras` lists the cameras. The bubble's callbacks and the
// toolkit's beep become event lines.
#include "NebrikShared/Capture/Recording/RecordingServices.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

namespace CaptureHarness {

class CameraMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        // The result line of a camera mode's id.
        std::function<void(const QString& id, const QString& kind, QJsonObject fields)> result;
    };
    // The preview is made with `services`.
    CameraMode(Host host, NebrikShared::RecordingServices services, QObject* parent = nullptr);
    ~CameraMode() override;

    // `rect` in root pixels. The first start shows the preview and runs until
    // stop(); a later one moves it and finishes at once.
    void show(const QString& id, const QRect& rect);
    void listCameras(const QString& id);
    bool isShowing() const { return !m_id.isEmpty(); }
    // Ends the preview: a `region` result with the last rectangle.
    void stop();
    // Ends the preview without a result (the harness reports `cancelled`).
    void cancel();

private:
    void connectPreview();
    void reportState();

    Host m_host;
    NebrikShared::RecordingServices m_services;
    QString m_id;
    QRect m_rect;
    // The bubble whose first frame is awaited.
    QPointer<QObject> m_awaitedFrame;
    // The armed preview listened to, once.
    QPointer<QObject> m_watched;
};

}  // namespace CaptureHarness
