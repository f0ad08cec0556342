#include "NebrikShared/Capture/CaptureCoordinator.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/StandardFolders.h"

#include <QDir>

namespace NebrikShared {

using CapturePorts::AudioState;
using CapturePorts::RecordingState;

CaptureCoordinator::CaptureCoordinator(CaptureOutputSink& sink, CaptureHost* host,
                                       std::function<AppSettings()> settings, CaptureCoordinatorServices services,
                                       const PinnedStickerEnvironment& stickers)
    : m_sink(sink)
    , m_host(host)
    , m_settings(std::move(settings))
    , m_services(std::move(services))
    , m_pinnedImages(std::make_unique<PinnedImageManager>(stickers))
{
    connect(m_pinnedImages.get(), &PinnedImageManager::onStickerPinned, this,
            [this](const PinnedStickerSnapshot& snapshot) { m_announced.insert(snapshot.id); });
    connect(m_pinnedImages.get(), &PinnedImageManager::onStickerWillClose, this,
            [this](const PinnedStickerSnapshot& snapshot) {
                if (m_announced.remove(snapshot.id))
                    Q_EMIT pinnedStickerWillClose(snapshot);
            });
}

CaptureCoordinator::~CaptureCoordinator()
{
    // Nothing may stay on screen for a capture that will not come.
    cancelDelayedCapture();
    for (ShownCard& card : m_shownCards)
        if (card.cancelRecognition)
            card.cancelRecognition();
}

void CaptureCoordinator::delay(Platform::Scheduler& clock, double seconds, std::function<void()> then)
{
    if (seconds > 0)
        clock.after(seconds, std::move(then));
    else
        then();
}

void CaptureCoordinator::prepare(double extraDelay, std::function<void()> body)
{
    if (m_host)
        m_host->prepareForCapture(extraDelay, std::move(body));
    else
        delay(*m_services.clock, extraDelay, std::move(body));
}

RecordingState CaptureCoordinator::recordingState() const
{
    return m_services.recording ? m_services.recording->state() : RecordingState::idle;
}

AudioState CaptureCoordinator::audioRecordingState() const
{
    return m_services.audio ? m_services.audio->state() : AudioState::idle;
}

bool CaptureCoordinator::isRecording() const
{
    switch (recordingState()) {
    case RecordingState::countingDown:
    case RecordingState::starting:
    case RecordingState::recording:
    case RecordingState::paused: return true;
    case RecordingState::idle:
    case RecordingState::stopping: break;
    }
    return false;
}

bool CaptureCoordinator::isRecordingAnything() const
{
    return isRecording() || audioRecordingState() != AudioState::idle;
}

void CaptureCoordinator::toggleRecording()
{
    if (!m_services.recording)
        return;
    const RecordingState state = recordingState();
    // A running audio recording blocks starting a screen recording.
    if ((state == RecordingState::idle || state == RecordingState::stopping) &&
        audioRecordingState() != AudioState::idle)
        return;
    m_services.recording->toggle();
}

void CaptureCoordinator::recordFullScreen()
{
    if (m_services.recording)
        m_services.recording->beginFullScreen();
}

void CaptureCoordinator::toggleRecordingPause()
{
    if (m_services.recording && isRecording())
        m_services.recording->togglePause();
}

void CaptureCoordinator::toggleAudioRecording()
{
    CapturePorts::AudioRecordingController* audio = m_services.audio;
    if (!audio)
        return;
    const AudioState state = audio->state();
    if (state == AudioState::idle && isRecording())
        return;
    const AppSettings settings = m_settings();
    if (state != AudioState::idle) {
        audio->stop(CapturePorts::AudioEnding::keep);
        if (m_services.audioHUD)
            m_services.audioHUD->close();
        return;
    }
    audio->start(settings);
    if (!m_services.audioHUD)
        return;
    const QPointer<CaptureCoordinator> self(this);
    m_services.audioHUD->show([audio] { audio->togglePause(); },
                              [self] {
                                  if (self)
                                      self->toggleAudioRecording();
                              },
                              [self] {
                                  if (self)
                                      self->discardAudioRecording();
                              });
}

void CaptureCoordinator::toggleAudioRecordingPause()
{
    CapturePorts::AudioRecordingController* audio = m_services.audio;
    if (!audio || audio->state() == AudioState::idle)
        return;
    audio->togglePause();
    if (m_services.audioHUD)
        m_services.audioHUD->setPaused(audio->state() == AudioState::paused);
}

void CaptureCoordinator::discardAudioRecording()
{
    CapturePorts::AudioRecordingController* audio = m_services.audio;
    if (!audio || audio->state() == AudioState::idle)
        return;
    CapturePorts::AudioRecordingHUD* hud = m_services.audioHUD;
    if (hud)
        hud->setPaused(true);
    audio->confirmDiscard([hud] {
        if (hud)
            hud->close();
    });
    if (hud)
        hud->setPaused(audio->state() == AudioState::paused);
}

void CaptureCoordinator::reportAudioFailure(const CaptureCoordinatorServices& services, const QString& description,
                                            const std::optional<QString>& partialPath, const QString& notice)
{
    if (services.systemLog)
        services.systemLog(QStringLiteral("[Nebrik] audio recording failed: ") + description);
    if (services.audioHUD)
        services.audioHUD->close();
    const auto& tell = services.notice ? services.notice : services.toast;
    if (!tell)
        return;
    if (!notice.isEmpty() && !partialPath)
        tell(notice, 3.2);
    else if (partialPath)
        tell(L(QStringLiteral("capture.audio.failedKept"), Platform::StandardFolders::shownPath(*partialPath)), 2.4);
    else
        tell(L(QStringLiteral("capture.audio.failed")), 2.4);
}

void CaptureCoordinator::reportSoundServer(const CaptureCoordinatorServices& services, bool present)
{
    if (services.systemLog)
        services.systemLog(present ? QStringLiteral("[Nebrik] audio recording: the sound server is back")
                                   : QStringLiteral("[Nebrik] audio recording: the sound server went away"));
    if (services.audioHUD)
        services.audioHUD->setSoundLost(!present);
    if (services.toast)
        services.toast(L(present ? QStringLiteral("record.toast.soundBack") : QStringLiteral("record.toast.soundLost")),
                       2.4);
}

}  // namespace NebrikShared
