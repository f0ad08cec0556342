#include "AudioMode.h"

#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/CaptureBindings/AudioRecording.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "NebrikShared/Capture/Recording/AudioPreviewPlayer.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingCutShort.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QJsonArray>
#include <QWidget>

namespace CaptureHarness {

using namespace NebrikShared;
using State = AudioRecordingController::State;

namespace {
const QString audioMode = QStringLiteral("audio");
}

AudioMode::AudioMode(CaptureToolkit& toolkit, Host host, QObject* parent)
    : QObject(parent), m_toolkit(toolkit), m_host(std::move(host)), m_controller(&toolkit.audio())
{
    // Each is reported after the coordinator, which keeps the bar, has it.
    connect(m_controller, &AudioRecordingController::stateChanged, this, [this](State state) {
        m_host.report(QStringLiteral("audio"), {{QStringLiteral("id"), m_id},
                                                {QStringLiteral("state"), AudioRecordingController::stateName(state)}});
        // A question answered without discarding resumes the recording.
        if (state == State::recording && !m_discardId.isEmpty())
            m_host.result(std::exchange(m_discardId, QString()), QStringLiteral("audioDiscard"),
                          QStringLiteral("state"), {{QStringLiteral("state"), QStringLiteral("recording")}});
    });
    connect(m_controller, &AudioRecordingController::ticked, this, [this](double elapsed) {
        QJsonObject fields = barFields();
        fields.insert(QStringLiteral("id"), m_id);
        fields.insert(QStringLiteral("elapsed"), elapsed);
        fields.insert(QStringLiteral("time"), AudioHUDModel::timeText(elapsed));
        fields.insert(QStringLiteral("level"), m_toolkit.audioHUD().model().audioLevel());
        fields.insert(QStringLiteral("soundLost"), m_toolkit.audioHUD().model().isSoundLost());
        m_host.report(QStringLiteral("tick"), fields);
    });
    connect(m_controller, &AudioRecordingController::audioLevel, this, [this](float level) {
        // A line a quarter second at most: enough to know that sound arrives.
        if (!m_levelClock.isValid() || m_levelClock.elapsed() >= 250) {
            m_levelClock.start();
            m_host.report(QStringLiteral("level"), {{QStringLiteral("id"), m_id}, {QStringLiteral("level"), level}});
        }
    });
    CaptureBindings::AudioRecording& binding = m_toolkit.audioPort();
    // The file's result comes from the output end the coordinator hands it to:
    // expected before the coordinator has it.
    connect(&binding, &CaptureBindings::AudioRecording::delivering, this, [this](const QString& file) {
        const QString id = std::exchange(m_id, QString());
        if (id.isEmpty())
            return;
        QJsonObject fields{{QStringLiteral("duration"), m_controller->duration(file).value_or(0)},
                           {QStringLiteral("waveform"), int(m_controller->waveform(file)->size())}};
        if (const auto& last = m_controller->lastFinished(); last && last->url == file && !last->writeError.isEmpty())
            fields.insert(QStringLiteral("writeError"), last->writeError);
        m_host.expectFile(id, fields);
    });
    connect(&binding, &CaptureBindings::AudioRecording::discardConfirmed, this, [this] {
        if (!m_discardId.isEmpty())
            m_host.result(std::exchange(m_discardId, QString()), QStringLiteral("audioDiscard"),
                          QStringLiteral("discarded"), {});
        finish(QStringLiteral("cancelled"), {});
    });
    connect(m_controller, &AudioRecordingController::failed, this, [this](const RecordingError& error) {
        const QString kept = m_controller->keptPartialFile();
        QJsonObject fields{{QStringLiteral("message"), error.description()}};
        if (m_controller->keptNothing())
            fields.insert(QStringLiteral("notice"), RecordingCutShort::nothingSavedNotice(error.description()));
        else if (!error.noticeKey().isEmpty())
            fields.insert(QStringLiteral("notice"), L(error.noticeKey()));
        if (!kept.isEmpty())
            fields.insert(QStringLiteral("kept"), kept);
        finish(QStringLiteral("error"), fields);
    });
    connect(m_controller, &AudioRecordingController::soundServerChanged, this, [this](bool present) {
        m_host.report(QStringLiteral("sound"), {{QStringLiteral("id"), m_id}, {QStringLiteral("present"), present}});
    });
}

AudioMode::~AudioMode()
{
    m_toolkit.audioHUD().close();
}

QJsonObject AudioMode::barFields() const
{
    QJsonObject fields;
    const QWidget* bar = m_toolkit.audioHUD().window();
    if (!bar || !bar->isVisible())
        return fields;
    fields.insert(QStringLiteral("bar"), rectJson(bar->geometry()));
    QJsonObject controls;
    for (const char* name : {"pause", "discard", "stop"})
        if (const auto* control = bar->findChild<QWidget*>(QString::fromLatin1(name)))
            controls.insert(QString::fromLatin1(name),
                            rectJson(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())));
    fields.insert(QStringLiteral("controls"), controls);
    return fields;
}

bool AudioMode::audio(const QString& id, const QVariantMap& options, QString& error)
{
    if (!m_id.isEmpty() || m_controller->isRecording()) {
        error = QStringLiteral("an audio recording runs already");
        return false;
    }
    AppSettings settings;
    if (options.contains(QStringLiteral("quality"))) {
        const auto quality = fromRaw<AudioRecordingQuality>(options.value(QStringLiteral("quality")).toString());
        if (!quality) {
            error = QStringLiteral("quality is voice, standard or high");
            return false;
        }
        settings.audioRecordingQuality = *quality;
    }
    settings.audioRecordingCapturesSystemAudio = options.value(QStringLiteral("systemAudio")).toBool();
    if (options.contains(QStringLiteral("microphone")))
        settings.audioRecordingInputDeviceID = options.value(QStringLiteral("microphone")).toString();
    if (options.contains(QStringLiteral("maxMinutes"))) {
        const std::optional<qint64> minutes =
            integerOption(options.value(QStringLiteral("maxMinutes")), INT64_MIN, 24 * 60);
        if (!minutes) {
            error = QStringLiteral("maxMinutes is a whole number of minutes up to 1440 (x)");
            return false;
        }
        settings.audioRecordingMaxMinutes = *minutes;
    }
    if (id.isEmpty())
        return true;
    m_id = id;
    startWith(settings);
    // The coordinator starts none while a screen recording runs.
    if (m_controller->state() == State::idle)
        finish(QStringLiteral("cancelled"), {});
    return true;
}

void AudioMode::startWith(const AppSettings& settings)
{
    // The coordinator starts with the program's settings: for this start they
    // carry the sound the `audio` start asked for, and are put back after.
    LiveAppSettings* live = m_toolkit.services().settings;
    if (!live) {
        m_host.toggle();
        return;
    }
    const AppSettings before = live->settings();
    AppSettings asked = before;
    asked.audioRecordingQuality = settings.audioRecordingQuality;
    asked.audioRecordingCapturesSystemAudio = settings.audioRecordingCapturesSystemAudio;
    asked.audioRecordingInputDeviceID = settings.audioRecordingInputDeviceID;
    asked.audioRecordingMaxMinutes = settings.audioRecordingMaxMinutes;
    live->setSettings(asked);
    m_host.toggle();
    live->setSettings(before);
}

bool AudioMode::pause(const QString& id, QString& error)
{
    if (!m_controller->isRecording()) {
        error = QStringLiteral("no audio recording runs");
        return false;
    }
    if (!id.isEmpty()) {
        m_host.togglePause();
        m_host.result(id, QStringLiteral("audioPause"), QStringLiteral("state"),
                      {{QStringLiteral("state"), AudioRecordingController::stateName(m_controller->state())}});
    }
    return true;
}

bool AudioMode::discard(const QString& id, QString& error)
{
    if (!m_controller->isRecording()) {
        error = QStringLiteral("no audio recording runs");
        return false;
    }
    if (id.isEmpty())
        return true;
    m_discardId = id;
    m_host.discard();
    m_host.report(QStringLiteral("question"), {{QStringLiteral("id"), id}});
    return true;
}

bool AudioMode::microphones(const QString& id)
{
    if (id.isEmpty())
        return true;
    auto server = SoundServer::pulseAudio();
    const auto info = server->info();
    QJsonArray list;
    for (const auto& microphone : AudioCaptureEngine::availableMicrophones(*server))
        list.append(QJsonObject{{QStringLiteral("id"), microphone.id}, {QStringLiteral("name"), microphone.name}});
    if (!info.error.isEmpty()) {
        m_host.result(id, QStringLiteral("microphones"), QStringLiteral("error"),
                      {{QStringLiteral("message"), info.error}});
        return true;
    }
    m_host.result(id, QStringLiteral("microphones"), QStringLiteral("microphones"),
                  {{QStringLiteral("microphones"), list},
                   {QStringLiteral("default"), info.defaultSource},
                   {QStringLiteral("ready"), AudioCaptureEngine::prepareMicrophone(*server)}});
    return true;
}

bool AudioMode::play(const QString& id, const QVariantMap& options, QString& error)
{
    const QString path = options.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) {
        error = QStringLiteral("path names the file to play");
        return false;
    }
    if (id.isEmpty())
        return true;
    // Looked at off the main thread: only a regular file is handed to the player.
    withOptionFile(path, playableBytes, false, this, [this, id, path](const OptionFile& file) {
        if (!file.accepted()) {
            m_host.result(id, QStringLiteral("playAudio"), QStringLiteral("error"),
                          {{QStringLiteral("message"), file.error}});
            return;
        }
        startPlaying(id, path);
    });
    return true;
}

void AudioMode::startPlaying(const QString& id, const QString& path)
{
    AudioPreviewPlayer& player = AudioPreviewPlayer::shared();
    const QUrl url = QUrl::fromLocalFile(path);
    if (!m_playId.isEmpty())
        m_host.result(std::exchange(m_playId, QString()), QStringLiteral("playAudio"), QStringLiteral("stopped"), {});
    m_playId = id;
    disconnect(&player, nullptr, this, nullptr);
    // The player stops whatever played before it starts: watched from then on.
    player.play(url);
    const auto ended = [this, &player] {
        disconnect(&player, nullptr, this, nullptr);
        m_host.result(std::exchange(m_playId, QString()), QStringLiteral("playAudio"), QStringLiteral("stopped"),
                      {{QStringLiteral("opened"), player.accessesOpened()},
                       {QStringLiteral("ended"), player.accessesStopped()}});
    };
    if (!player.isPlaying(url)) {
        ended();
        return;
    }
    m_host.report(QStringLiteral("playing"), {{QStringLiteral("id"), id}, {QStringLiteral("path"), path}});
    connect(&player, &AudioPreviewPlayer::playingURLChanged, this, [url, &player, ended] {
        if (!player.isPlaying(url))
            ended();
    });
}

void AudioMode::stop()
{
    if (m_controller->isRecording())
        m_host.toggle();
    if (!m_playId.isEmpty())
        AudioPreviewPlayer::shared().stop();
}

void AudioMode::cancel()
{
    if (m_controller->isRecording()) {
        m_controller->stop(AudioRecordingController::Ending::discard);
        m_id.clear();
    }
    if (!m_playId.isEmpty())
        AudioPreviewPlayer::shared().stop();
}

void AudioMode::finish(const QString& kind, QJsonObject fields)
{
    const QString id = std::exchange(m_id, QString());
    if (!id.isEmpty())
        m_host.result(id, audioMode, kind, std::move(fields));
}

}  // namespace CaptureHarness
