#include "NebrikShared/Capture/CaptureBindings/AudioRecording.h"

#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingCutShort.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QPointer>

namespace NebrikShared::CaptureBindings {

namespace {

using ControllerState = NebrikShared::AudioRecordingController::State;
using PortState = CapturePorts::AudioState;
// The port's states mirror the controller's one for one, which the casts
// below rely on.
static_assert(int(PortState::idle) == int(ControllerState::idle));
static_assert(int(PortState::recording) == int(ControllerState::recording));
static_assert(int(PortState::paused) == int(ControllerState::paused));

}  // namespace

AudioRecording::~AudioRecording() = default;

CapturePorts::AudioState AudioRecording::state() const
{
    return PortState(int(m_controller.state()));
}

void AudioRecording::start(const AppSettings& settings)
{
    m_controller.start(settings);
}

void AudioRecording::stop(CapturePorts::AudioEnding ending)
{
    m_controller.stop(ending == CapturePorts::AudioEnding::keep
                          ? NebrikShared::AudioRecordingController::Ending::keep
                          : NebrikShared::AudioRecordingController::Ending::discard);
}

void AudioRecording::togglePause()
{
    m_controller.togglePause();
}

void AudioRecording::confirmDiscard(std::function<void()> then)
{
    m_controller.confirmDiscard(m_hud ? m_hud->window() : nullptr, [self = QPointer(this), then = std::move(then)] {
        if (then)
            then();
        if (self)
            Q_EMIT self->discardConfirmed();
    });
}

std::optional<CapturePorts::FinishedAudio> AudioRecording::lastFinished() const
{
    const auto& last = m_controller.lastFinished();
    if (!last)
        return std::nullopt;
    return CapturePorts::FinishedAudio{last->url, last->waveform, last->duration,
                                       last->writeError.isEmpty()
                                           ? QString()
                                           : RecordingCutShort::notice(last->writeError, last->duration)};
}

void AudioRecording::setCallbacks(Callbacks callbacks)
{
    using Controller = NebrikShared::AudioRecordingController;
    Controller& c = m_controller;
    m_listening = std::make_unique<QObject>();
    QObject* context = m_listening.get();
    if (callbacks.onStateChange)
        QObject::connect(&c, &Controller::stateChanged, context,
                         [changed = std::move(callbacks.onStateChange)](Controller::State state) {
                             changed(PortState(int(state)));
                         });
    if (callbacks.onTick)
        QObject::connect(&c, &Controller::ticked, context, std::move(callbacks.onTick));
    if (callbacks.onAudioLevel)
        QObject::connect(&c, &Controller::audioLevel, context, std::move(callbacks.onAudioLevel));
    // Told first, whether or not the coordinator takes the file.
    QObject::connect(&c, &Controller::finished, context,
                     [this, finished = std::move(callbacks.onFinished)](const QString& file) {
                         Q_EMIT delivering(file);
                         if (finished)
                             finished(file);
                     });
    if (callbacks.onFailure)
        QObject::connect(&c, &Controller::failed, context,
                         [&c, failed = std::move(callbacks.onFailure)](const RecordingError& error) {
                             const QString kept = c.keptPartialFile();
                             const QString notice = c.keptNothing()
                                                        ? RecordingCutShort::nothingSavedNotice(error.description())
                                                    : error.noticeKey().isEmpty() ? QString()
                                                                                  : L(error.noticeKey());
                             failed(error.description(), kept.isEmpty() ? std::nullopt : std::optional<QString>(kept),
                                    notice);
                         });
    if (callbacks.onSoundServer)
        QObject::connect(&c, &Controller::soundServerChanged, context, std::move(callbacks.onSoundServer));
}

}  // namespace NebrikShared::CaptureBindings
