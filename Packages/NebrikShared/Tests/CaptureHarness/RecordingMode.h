#pragma once
// The harness's recording through the recording controller, as the capture
// coordinator will drive it: a rectangle or window (`rect`/`window` with
// `format` and `pinAfterGIF`), the display under the pointer (`fullScreen`),
// or the region overlay (`picker`). Stop() stops, Cancel() cancels, the mode
// `recordingPause` pauses or resumes. The controller's callbacks become lines:
// `recording` with `state`, `pin` with file and rectangle, and the `file`
// result. A tray icon shows the recording look while it runs.
#include "NebrikShared/Capture/Screenshot/RecordingHandOff.h"

#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace NebrikShared {
class RecordingController;
}

namespace CaptureHarness {

class RecordingMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& kind, QJsonObject fields)> result;
        // Opens the region overlay in its recording mode.
        std::function<void(std::function<void(const QRectF&, std::optional<uint32_t>, int format, bool pin)>)>
            pickTarget;
    };
    struct Start {
        std::optional<QRectF> rect;  // global points, y up
        std::optional<uint32_t> window;
        bool gif = false;
        bool pinAfterGIF = false;
        bool fullScreen = false;
        bool picker = false;
        // Leaves onDeliverFile unset: the file goes to the clipboard.
        bool toClipboard = false;
    };
    RecordingMode(QString inProgressFolder, Host host, QObject* parent = nullptr);
    ~RecordingMode() override;

    // False with a message when a session runs already.
    bool start(const QString& id, const Start& options, QString& error);
    void togglePause(const QString& id);
    void stop();
    void cancel();
    bool isRunning() const { return !m_id.isEmpty(); }

private:
    void finish(const QString& kind, QJsonObject fields);

    QString m_folder;
    Host m_host;
    std::unique_ptr<NebrikShared::RecordingController> m_controller;
    QSystemTrayIcon* m_tray = nullptr;
    QString m_id;
    bool m_delivered = false;
    // The hand-off the harness had before the running recording mode took it.
    std::optional<NebrikShared::RecordingHandOff> m_savedHandOff;
};

}  // namespace CaptureHarness
