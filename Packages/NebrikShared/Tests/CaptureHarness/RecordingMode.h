#pragma once
// The harness's recording through the recording controller, which is the
// capture coordinator's (port()): the display under the pointer
// (`fullScreen`) and the region overlay (`picker`) start through the
// coordinator's toggles, a rectangle or window (`rect`/`window` with `format`
// and `pinAfterGIF`) as the overlay's hand-off starts it. Stop() stops,
// Cancel() cancels, the mode `recordingPause` pauses or resumes. The
// controller's callbacks become lines (`recording` with `state`, `pin` with
// file and rectangle) and then go to the coordinator, whose output end gives
// the `file` result and the card. A tray icon shows the recording look while
// it runs.
#include "NebrikShared/Capture/CapturePorts.h"

#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace NebrikShared {
class CaptureToolkit;
class RecordingController;
}  // namespace NebrikShared

namespace CaptureHarness {

class RecordingMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& kind, QJsonObject fields)> result;
        // Opens the region overlay in its recording mode.
        std::function<void(std::function<void(const QRectF&, std::optional<uint32_t>, int format, bool pin)>)>
            pickTarget;
        // The coordinator's recording toggles.
        std::function<void()> toggle;
        std::function<void()> fullScreen;
        std::function<void()> togglePause;
        // The recording's file is about to reach the output end.
        std::function<void(const QString& id)> expectFile;
        // Ends the picker's session if one shows.
        std::function<void()> cancelPicker;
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
    // The controller is made over `toolkit`'s recording services; while a
    // recording mode runs, the toolkit's region sessions arm recordings of it.
    RecordingMode(QString inProgressFolder, NebrikShared::CaptureToolkit& toolkit, Host host,
                  QObject* parent = nullptr);
    ~RecordingMode() override;

    // False with a message when a session runs already.
    bool start(const QString& id, const Start& options, QString& error);
    void togglePause(const QString& id);
    void stop();
    // Ends the recording, its countdown or its picker (the host's
    // cancelPicker); the mode ends `cancelled`.
    void cancel();
    // The picker's session ended; `started` when it started a recording. A
    // picker that started nothing ends the mode `cancelled`.
    void pickerEnded(bool started);
    bool isRunning() const { return !m_id.isEmpty(); }
    // The controller as the coordinator drives it.
    NebrikShared::CapturePorts::RecordingController& port();

private:
    class Port;
    void finish(const QString& kind, QJsonObject fields);

    QString m_folder;
    NebrikShared::CaptureToolkit& m_toolkit;
    Host m_host;
    std::unique_ptr<NebrikShared::RecordingController> m_controller;
    std::unique_ptr<Port> m_port;
    QSystemTrayIcon* m_tray = nullptr;
    QString m_id;
    bool m_delivered = false;
    // A cancel is under way: the controller's return to idle ends the mode cancelled.
    bool m_cancelling = false;
};

}  // namespace CaptureHarness
