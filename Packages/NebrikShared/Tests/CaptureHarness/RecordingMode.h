#pragma once
// The harness's recording through the toolkit's recording controller, which
// the capture coordinator drives: the display under the pointer
// (`fullScreen`) and the region overlay (`picker`) start through the
// coordinator's toggles, a rectangle or window (`rect`/`window` with `format`
// and `pinAfterGIF`) as the overlay's hand-off starts it; a region session's
// own armed start records under that session's id. Stop() stops,
// Cancel() cancels, the mode `recordingPause` pauses or resumes. The
// controller's signals become lines (`recording` with `state`, `pin` with file
// and rectangle) before the coordinator acts on them; its output end gives the
// `file` result and the card (`clipboard`: the clipboard has the file
// instead). A tray icon shows the recording look while it runs.
#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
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
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
        // The coordinator's recording toggles.
        std::function<void()> toggle;
        std::function<void()> fullScreen;
        std::function<void()> togglePause;
        // The recording's file is about to reach the output end; its result
        // carries `fields` beside the path.
        std::function<void(const QString& id, const QString& mode, const QJsonObject& fields)> expectFile;
    };
    struct Start {
        std::optional<QRectF> rect;  // global points, y up
        std::optional<uint32_t> window;
        bool gif = false;
        bool pinAfterGIF = false;
        bool fullScreen = false;
        bool picker = false;
        // The file goes to the clipboard instead of the output end.
        bool toClipboard = false;
    };
    RecordingMode(NebrikShared::CaptureToolkit& toolkit, Host host, QObject* parent = nullptr);
    ~RecordingMode() override;

    // False with a message when a session runs already.
    bool start(const QString& id, const Start& options, QString& error);
    // A region session (`id` of `mode`) armed a recording and is starting it
    // on the controller: its lines and result are that id's. False when a
    // recording runs already, which the controller refuses.
    bool adopt(const QString& id, const QString& mode);
    void togglePause(const QString& id);
    void stop();
    // Ends the recording, its countdown or its picker; the mode ends `cancelled`.
    void cancel();
    bool isRunning() const { return !m_id.isEmpty(); }
    // The id whose picker is choosing what to record, empty while none is.
    QString pickerId() const { return m_picking ? m_id : QString(); }

private:
    // The picker's session ended; `started` when it started a recording. A
    // picker that started nothing ends the mode `cancelled`.
    void pickerEnded(bool started);
    void finish(const QString& kind, QJsonObject fields);

    NebrikShared::CaptureToolkit& m_toolkit;
    NebrikShared::RecordingController& m_controller;
    Host m_host;
    QSystemTrayIcon* m_tray = nullptr;
    QString m_id;
    // The mode the id was started in: `recording`, or an adopted session's.
    QString m_mode;
    bool m_toClipboard = false;
    bool m_delivered = false;
    // Whether the coordinator let the last toggle through.
    bool m_toggled = false;
    // The picker of this id is open and has started nothing yet.
    bool m_picking = false;
    // A cancel is under way: the controller's return to idle ends the mode cancelled.
    bool m_cancelling = false;
};

}  // namespace CaptureHarness
