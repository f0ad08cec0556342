#include "NebrikShared/Capture/CaptureBindings/Recording.h"

#include "NebrikShared/Capture/Recording/RecordingController.h"

namespace NebrikShared::CaptureBindings {

namespace {

using ControllerState = NebrikShared::RecordingController::State;
using PortState = CapturePorts::RecordingState;
// The port's states mirror the controller's one for one, which the cast in
// state() relies on.
static_assert(int(PortState::idle) == int(ControllerState::idle));
static_assert(int(PortState::countingDown) == int(ControllerState::countingDown));
static_assert(int(PortState::starting) == int(ControllerState::starting));
static_assert(int(PortState::recording) == int(ControllerState::recording));
static_assert(int(PortState::paused) == int(ControllerState::paused));
static_assert(int(PortState::stopping) == int(ControllerState::stopping));

}  // namespace

Recording::~Recording() = default;

CapturePorts::RecordingState Recording::state() const
{
    return PortState(int(m_controller.state()));
}

void Recording::toggle()
{
    m_controller.toggle();
    Q_EMIT toggled();
}

void Recording::togglePause()
{
    m_controller.togglePause();
}

void Recording::beginFullScreen()
{
    m_controller.beginFullScreen();
}

void Recording::setCallbacks(Callbacks callbacks)
{
    m_listening = std::make_unique<QObject>();
    if (callbacks.onStateChange)
        QObject::connect(&m_controller, &NebrikShared::RecordingController::stateChanged, m_listening.get(),
                         std::move(callbacks.onStateChange));
    if (callbacks.onTick)
        QObject::connect(&m_controller, &NebrikShared::RecordingController::ticked, m_listening.get(),
                         std::move(callbacks.onTick));
    m_controller.setOnPinCapture(std::move(callbacks.onPinCapture));
    m_deliver = std::move(callbacks.onDeliverFile);
    applyDelivery();
}

void Recording::setDeliversToClipboard(bool toClipboard)
{
    m_toClipboard = toClipboard;
    applyDelivery();
}

void Recording::applyDelivery()
{
    // The controller copies a file it has no owner for to the clipboard.
    m_controller.setOnDeliverFile(m_toClipboard ? nullptr : m_deliver);
}

}  // namespace NebrikShared::CaptureBindings
