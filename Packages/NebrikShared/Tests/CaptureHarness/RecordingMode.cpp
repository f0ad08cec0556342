#include "RecordingMode.h"

#include "HarnessSupport.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Recording/RecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"
#include "NebrikShared/Capture/Recording/UI/RecordingControllerWiring.h"
#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"
#include "NebrikShared/Capture/Recording/UI/RecordingStatusItemStyle.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QApplication>
#include <QSystemTrayIcon>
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

// The controller as the coordinator's recording controller: its callbacks are
// kept for the mode to pass on after reporting.
class RecordingMode::Port final : public CapturePorts::RecordingController {
public:
    explicit Port(NebrikShared::RecordingController& controller) : m_controller(controller) {}
    CapturePorts::RecordingState state() const override
    {
        return CapturePorts::RecordingState(int(m_controller.state()));
    }
    void toggle() override
    {
        toggled = true;
        m_controller.toggle();
    }
    void togglePause() override { m_controller.togglePause(); }
    void beginFullScreen() override { m_controller.beginFullScreen(); }
    void setCallbacks(Callbacks callbacks) override { this->callbacks = std::move(callbacks); }

    Callbacks callbacks;
    // Whether the coordinator let the last toggle through.
    bool toggled = false;

private:
    NebrikShared::RecordingController& m_controller;
};

RecordingMode::RecordingMode(QString inProgressFolder, CaptureToolkit& toolkit, Host host, QObject* parent)
    : QObject(parent), m_folder(std::move(inProgressFolder)), m_toolkit(toolkit), m_host(std::move(host))
{
    auto pick = [this](auto onStart) {
        m_host.pickTarget([onStart](const QRectF& rect, std::optional<uint32_t> window, int format, bool pin) {
            onStart(rect, window, RecordingFormat(format), pin);
        });
    };
    m_controller = std::make_unique<RecordingController>(
        RecordingControllerWiring::ports(m_toolkit.recordingServices(), Platform::UserDefaults::standard(), m_folder,
                                         std::move(pick)));
    m_port = std::make_unique<Port>(*m_controller);
    m_tray = new QSystemTrayIcon(this);
    connect(m_controller.get(), &RecordingController::stateChanged, this, [this] {
        const State state = m_controller->state();
        m_host.report(QStringLiteral("recording"),
                      {{QStringLiteral("id"), m_id}, {QStringLiteral("state"), RecordingController::stateName(state)}});
        const bool live = state == State::recording || state == State::paused;
        RecordingStatusItemStyle::apply(*m_tray, live, state == State::paused, QIcon());
        m_tray->setVisible(live);
        if (m_port->callbacks.onStateChange)
            m_port->callbacks.onStateChange();
        if (state == State::idle && !m_id.isEmpty())
            finish(m_delivered ? QString() : m_cancelling ? QStringLiteral("cancelled") : QStringLiteral("idle"), {});
    });
    connect(m_controller.get(), &RecordingController::ticked, this, [this](double elapsed) {
        RecordingStatusItemStyle::setElapsed(*m_tray, elapsed);
        QJsonObject annotate;
        if (const RecordingHUDModel* model = m_controller->hudModel())
            annotate = {{QStringLiteral("available"), model->isAnnotateAvailable()},
                        {QStringLiteral("on"), model->isAnnotating()},
                        {QStringLiteral("caption"), model->annotateCaption()}};
        m_host.report(QStringLiteral("tick"), {{QStringLiteral("id"), m_id},
                                               {QStringLiteral("elapsed"), elapsed},
                                               {QStringLiteral("tooltip"), m_tray->toolTip()},
                                               {QStringLiteral("controls"), barControls()},
                                               {QStringLiteral("annotate"), annotate}});
        if (m_port->callbacks.onTick)
            m_port->callbacks.onTick(elapsed);
    });
    // The harness stands where the coordinator's recording binding would: it
    // is the one that answers the controller's requests.
    m_controller->setOnPinCapture([this](const QString& file, const QRectF& rect) {
        m_host.report(QStringLiteral("pin"), {{QStringLiteral("id"), m_id},
                                              {QStringLiteral("file"), file},
                                              {QStringLiteral("rect"), pointsJson(rect)}});
        if (m_port->callbacks.onPinCapture)
            m_port->callbacks.onPinCapture(file, rect);
    });
}

RecordingMode::~RecordingMode() = default;

CapturePorts::RecordingController& RecordingMode::port()
{
    return *m_port;
}

bool RecordingMode::start(const QString& id, const Start& options, QString& error)
{
    if (isRunning() || m_controller->state() != State::idle) {
        error = QStringLiteral("a recording runs already");
        return false;
    }
    if (id.isEmpty())
        return true;
    m_id = id;
    m_delivered = false;
    // A region session's armed start records on the controller until the mode
    // ends; otherwise the region mode reports it.
    m_toolkit.recordingHandOff().setRecorder(m_controller.get());
    if (options.toClipboard)
        m_controller->setOnDeliverFile(nullptr);
    else
        m_controller->setOnDeliverFile([this](const QString& file) {
            // The output end gives the `file` result, then the card.
            m_delivered = true;
            m_host.expectFile(m_id);
            if (m_port->callbacks.onDeliverFile)
                m_port->callbacks.onDeliverFile(file);
        });
    if (options.fullScreen) {
        m_host.fullScreen();
        // The controller beeps and stays idle without a monitor under the pointer.
        if (!m_id.isEmpty() && m_controller->state() == State::idle)
            finish(QStringLiteral("error"), {{QStringLiteral("message"), QStringLiteral("no monitor to record")}});
    } else if (options.picker) {
        m_port->toggled = false;
        m_host.toggle();
        // The coordinator starts none while audio records.
        if (!m_port->toggled)
            finish(QStringLiteral("idle"), {});
    } else if (options.rect || options.window) {
        m_controller->startFromPicker(options.rect.value_or(QRectF()), options.window,
                                      options.gif ? RecordingFormat::gif : RecordingFormat::mp4, options.pinAfterGIF);
        // A rectangle on no monitor is refused with a beep: nothing runs.
        if (!m_id.isEmpty() && m_controller->state() == State::idle)
            finish(QStringLiteral("error"),
                   {{QStringLiteral("message"), QStringLiteral("the rectangle lies on no monitor")}});
    }
    return true;
}

void RecordingMode::togglePause(const QString& id)
{
    m_host.togglePause();
    m_host.result(id, QStringLiteral("state"),
                  {{QStringLiteral("state"), RecordingController::stateName(m_controller->state())}});
}

void RecordingMode::stop()
{
    if (m_controller->isRecording())
        m_host.toggle();
}

void RecordingMode::cancel()
{
    if (m_id.isEmpty())
        return;
    m_cancelling = true;
    if (m_host.cancelPicker)
        m_host.cancelPicker();
    // A countdown ends as its toggle ends it; a recording drops its file.
    if (m_controller->state() == State::countingDown)
        m_controller->toggle();
    else
        m_controller->cancelRecording();
    m_cancelling = false;
    if (!m_id.isEmpty() && m_controller->state() == State::idle)
        finish(QStringLiteral("cancelled"), {});
}

void RecordingMode::pickerEnded(bool started)
{
    if (m_id.isEmpty() || m_controller->state() != State::idle)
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
    RecordingRegionHandOff& handOff = m_toolkit.recordingHandOff();
    if (handOff.recorder() == m_controller.get())
        handOff.setRecorder(nullptr);
    // A delivered file was the result already; otherwise the session ends here.
    if (!kind.isEmpty())
        m_host.result(id, kind, std::move(fields));
}

}  // namespace CaptureHarness
