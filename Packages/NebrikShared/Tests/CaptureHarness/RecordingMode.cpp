#include "RecordingMode.h"

#include "HarnessSupport.h"
#include "NebrikShared/Capture/CaptureBindings/Recording.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Recording/RecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"
#include "NebrikShared/Capture/Recording/UI/RecordingStatusItemStyle.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace CaptureHarness {

using namespace NebrikShared;
using State = RecordingController::State;

namespace {
QJsonArray pointsJson(const QRectF& yUp)
{
    // The harness speaks root pixels, y down.
    return rectJson(Platform::ScreenGeometry::toQt(yUp).toAlignedRect());
}
// The bar's controls on screen, root pixels, for a person's clicks.
QJsonObject barControls()
{
    QJsonObject controls;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() != QLatin1String("recording bar") || !window->isVisible())
            continue;
        controls.insert(QStringLiteral("bar"), rectJson(window->geometry()));
        for (const char* name : {"grip", "annotate", "effects", "camera", "pause", "cancel", "stop"})
            if (const auto* control = window->findChild<QWidget*>(QString::fromLatin1(name)))
                controls.insert(QString::fromLatin1(name),
                                rectJson(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())));
    }
    // The drawing toolbar while it shows: its tools, colours, undo and backdrop.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() != QLatin1String("drawing toolbar") || !window->isVisible())
            continue;
        QJsonObject toolbar{{QStringLiteral("toolbar"), rectJson(window->geometry())}};
        for (const QWidget* control : window->findChildren<QWidget*>())
            if (!control->objectName().isEmpty())
                toolbar.insert(control->objectName(),
                               rectJson(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())));
        controls.insert(QStringLiteral("drawing"), toolbar);
    }
    return controls;
}

}  // namespace

RecordingMode::RecordingMode(CaptureToolkit& toolkit, Host host, QObject* parent)
    : QObject(parent), m_toolkit(toolkit), m_controller(toolkit.recording()), m_host(std::move(host))
{
    m_tray = new QSystemTrayIcon(this);
    connect(&m_controller, &RecordingController::stateChanged, this, [this] {
        const State state = m_controller.state();
        // The picker started a recording: its overlay is gone.
        if (state != State::idle)
            m_picking = false;
        m_host.report(QStringLiteral("recording"),
                      {{QStringLiteral("id"), m_id}, {QStringLiteral("state"), RecordingController::stateName(state)}});
        const bool live = state == State::recording || state == State::paused;
        RecordingStatusItemStyle::apply(*m_tray, live, state == State::paused, QIcon());
        m_tray->setVisible(live);
        if (state == State::idle && !m_id.isEmpty())
            finish(m_delivered ? QString() : m_cancelling ? QStringLiteral("cancelled") : QStringLiteral("idle"), {});
    });
    connect(&m_controller, &RecordingController::ticked, this, [this](double elapsed) {
        RecordingStatusItemStyle::setElapsed(*m_tray, elapsed);
        QJsonObject annotate;
        if (const RecordingHUDModel* model = m_controller.hudModel())
            annotate = {{QStringLiteral("available"), model->isAnnotateAvailable()},
                        {QStringLiteral("on"), model->isAnnotating()},
                        {QStringLiteral("caption"), model->annotateCaption()}};
        m_host.report(QStringLiteral("tick"), {{QStringLiteral("id"), m_id},
                                               {QStringLiteral("elapsed"), elapsed},
                                               {QStringLiteral("tooltip"), m_tray->toolTip()},
                                               {QStringLiteral("controls"), barControls()},
                                               {QStringLiteral("annotate"), annotate}});
    });
    // Told before the coordinator has the file: the output end gives the
    // `file` result, then the card. A file for the clipboard ends the mode `idle`.
    connect(&m_controller, &RecordingController::delivering, this, [this] {
        if (m_id.isEmpty() || m_toClipboard)
            return;
        m_delivered = true;
        QJsonObject fields;
        if (const auto& delivery = m_controller.lastDelivery()) {
            fields = {{QStringLiteral("width"), delivery->pixelSize.width()},
                      {QStringLiteral("height"), delivery->pixelSize.height()},
                      {QStringLiteral("duration"), delivery->duration},
                      {QStringLiteral("frames"), qint64(delivery->frames)},
                      {QStringLiteral("dropped"), qint64(delivery->dropped)}};
            if (!delivery->writeError.isEmpty())
                fields.insert(QStringLiteral("writeError"), delivery->writeError);
        }
        m_host.expectFile(m_id, m_mode, fields);
    });
    // A stop that delivered nothing ends the mode with an `error`, naming
    // where the recording stays when it does.
    connect(&m_controller, &RecordingController::failing, this, [this](const QString& error, const QString& kept) {
        if (m_id.isEmpty())
            return;
        QJsonObject fields{{QStringLiteral("message"), error}};
        if (!kept.isEmpty())
            fields.insert(QStringLiteral("kept"), kept);
        finish(QStringLiteral("error"), fields);
    });
    connect(&m_controller, &RecordingController::pinning, this, [this](const QString& file, const QRectF& rect) {
        m_host.report(QStringLiteral("pin"), {{QStringLiteral("id"), m_id},
                                              {QStringLiteral("file"), file},
                                              {QStringLiteral("rect"), pointsJson(rect)}});
    });
    connect(&m_toolkit.recordingPort(), &CaptureBindings::Recording::toggled, this, [this] { m_toggled = true; });
    // The coordinator's picker: refused while another session shows (told
    // after the start's answer), or its session's end.
    CaptureBindings::RegionSessions& sessions = m_toolkit.regionSessions();
    connect(&sessions, &CaptureBindings::RegionSessions::recordingPickerRefused, this,
            [this] { QTimer::singleShot(0, this, [this] { pickerEnded(false); }); });
    connect(&sessions, &CaptureBindings::RegionSessions::recordingPickerEnded, this,
            [this](bool started) { pickerEnded(started); });
}

RecordingMode::~RecordingMode() = default;

bool RecordingMode::start(const QString& id, const Start& options, QString& error)
{
    if (isRunning() || m_controller.state() != State::idle) {
        error = QStringLiteral("a recording runs already");
        return false;
    }
    if (id.isEmpty())
        return true;
    m_id = id;
    m_mode = QStringLiteral("recording");
    m_delivered = false;
    m_toClipboard = options.toClipboard;
    m_toolkit.recordingPort().setDeliversToClipboard(m_toClipboard);
    if (options.fullScreen) {
        m_host.fullScreen();
        // The controller beeps and stays idle without a monitor under the pointer.
        if (!m_id.isEmpty() && m_controller.state() == State::idle)
            finish(QStringLiteral("error"), {{QStringLiteral("message"), QStringLiteral("no monitor to record")}});
    } else if (options.picker) {
        m_toggled = false;
        m_picking = true;
        m_host.toggle();
        // The coordinator starts none while audio records.
        if (!m_toggled)
            finish(QStringLiteral("idle"), {});
    } else if (options.rect || options.window) {
        m_controller.startFromPicker(options.rect.value_or(QRectF()), options.window,
                                     options.gif ? RecordingFormat::gif : RecordingFormat::mp4, options.pinAfterGIF);
        // A rectangle on no monitor is refused with a beep: nothing runs.
        if (!m_id.isEmpty() && m_controller.state() == State::idle)
            finish(QStringLiteral("error"),
                   {{QStringLiteral("message"), QStringLiteral("the rectangle lies on no monitor")}});
    }
    return true;
}

bool RecordingMode::adopt(const QString& id, const QString& mode)
{
    if (id.isEmpty() || isRunning() || m_controller.state() != State::idle)
        return false;
    m_id = id;
    m_mode = mode;
    m_delivered = false;
    m_toClipboard = false;
    m_toolkit.recordingPort().setDeliversToClipboard(false);
    // The controller refuses a region on no monitor without a word: still
    // idle once the session has handed it on, nothing records.
    QTimer::singleShot(0, this, [this, id] {
        if (m_id == id && m_controller.state() == State::idle)
            finish(QStringLiteral("error"),
                   {{QStringLiteral("message"), QStringLiteral("the picked area lies on no monitor")}});
    });
    return true;
}

void RecordingMode::togglePause(const QString& id)
{
    m_host.togglePause();
    m_host.result(id, QStringLiteral("recording"), QStringLiteral("state"),
                  {{QStringLiteral("state"), RecordingController::stateName(m_controller.state())}});
}

void RecordingMode::stop()
{
    if (m_controller.isRecording())
        m_host.toggle();
}

void RecordingMode::cancel()
{
    if (m_id.isEmpty())
        return;
    m_cancelling = true;
    m_toolkit.regionSessions().cancelRecordingPicker();
    // A countdown ends as its toggle ends it; a recording drops its file.
    if (m_controller.state() == State::countingDown)
        m_controller.toggle();
    else
        m_controller.cancelRecording();
    m_cancelling = false;
    if (!m_id.isEmpty() && m_controller.state() == State::idle)
        finish(QStringLiteral("cancelled"), {});
}

void RecordingMode::pickerEnded(bool started)
{
    m_picking = false;
    if (m_id.isEmpty() || m_controller.state() != State::idle)
        return;
    if (started)
        finish(QStringLiteral("error"),
               {{QStringLiteral("message"), QStringLiteral("the picked area lies on no monitor")}});
    else
        finish(QStringLiteral("cancelled"), {});
}

void RecordingMode::finish(const QString& kind, QJsonObject fields)
{
    const QString id = std::exchange(m_id, QString());
    const QString mode = std::exchange(m_mode, QString());
    m_picking = false;
    m_toClipboard = false;
    m_toolkit.recordingPort().setDeliversToClipboard(false);
    // A delivered file was the result already; otherwise the session ends here.
    if (!kind.isEmpty())
        m_host.result(id, mode, kind, std::move(fields));
}

}  // namespace CaptureHarness
