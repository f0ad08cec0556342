#include "AudioMode.h"

#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "NebrikShared/Capture/Recording/AudioPreviewPlayer.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingWiring.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QJsonArray>
#include <QWidget>

namespace CaptureHarness {

using namespace NebrikShared;
using State = AudioRecordingController::State;

namespace {
const QString audioMode = QStringLiteral("audio");
}

AudioMode::AudioMode(const QString& inProgressFolder, Host host, QObject* parent)
    : QObject(parent), m_host(std::move(host))
{
    m_controller = std::make_unique<AudioRecordingController>(
        AudioRecordingWiring::ports(Platform::UserDefaults::standard(), inProgressFolder));
    AudioRecordingHUD& hud = AudioRecordingHUD::shared();
    m_controller->onStateChange = [this, &hud](State state) {
        m_host.report(QStringLiteral("audio"), {{QStringLiteral("id"), m_id},
                                                {QStringLiteral("state"), AudioRecordingController::stateName(state)}});
        hud.setPaused(state == State::paused);
        // A question answered without discarding resumes the recording.
        if (state == State::recording && !m_discardId.isEmpty())
            m_host.result(std::exchange(m_discardId, QString()), QStringLiteral("audioDiscard"),
                          QStringLiteral("state"), {{QStringLiteral("state"), QStringLiteral("recording")}});
        if (state == State::idle)
            hud.close();
    };
    m_controller->onTick = [this, &hud](double elapsed) {
        hud.update(elapsed);
        QJsonObject fields = barFields();
        fields.insert(QStringLiteral("id"), m_id);
        fields.insert(QStringLiteral("elapsed"), elapsed);
        fields.insert(QStringLiteral("time"), AudioHUDModel::timeText(elapsed));
        fields.insert(QStringLiteral("level"), hud.model().audioLevel());
        m_host.report(QStringLiteral("tick"), fields);
    };
    m_controller->onAudioLevel = [this, &hud](float level) {
        hud.report(level);
        // A line a quarter second at most: enough to know that sound arrives.
        if (!m_levelClock.isValid() || m_levelClock.elapsed() >= 250) {
            m_levelClock.start();
            m_host.report(QStringLiteral("level"), {{QStringLiteral("id"), m_id}, {QStringLiteral("level"), level}});
        }
    };
    m_controller->onFinished = [this](const QString& file) {
        finish(QStringLiteral("file"), {{QStringLiteral("path"), file},
                                        {QStringLiteral("duration"), m_controller->duration(file).value_or(0)},
                                        {QStringLiteral("waveform"), int(m_controller->waveform(file)->size())}});
    };
    m_controller->onFailure = [this, &hud](const RecordingError& error) {
        hud.close();
        QJsonObject fields{{QStringLiteral("message"), error.description()}};
        if (!m_controller->keptPartialFile().isEmpty())
            fields.insert(QStringLiteral("kept"), m_controller->keptPartialFile());
        finish(QStringLiteral("error"), fields);
    };
}

AudioMode::~AudioMode()
{
    AudioRecordingHUD::shared().close();
}

QJsonObject AudioMode::barFields() const
{
    QJsonObject fields;
    const QWidget* bar = AudioRecordingHUD::shared().window();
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
        bool ok = false;
        settings.audioRecordingMaxMinutes = options.value(QStringLiteral("maxMinutes")).toLongLong(&ok);
        if (!ok) {
            error = QStringLiteral("maxMinutes is a whole number");
            return false;
        }
    }
    if (id.isEmpty())
        return true;
    m_id = id;
    AudioRecordingHUD::shared().show([this] { m_controller->togglePause(); },
                                     [this] { m_controller->stop(AudioRecordingController::Ending::keep); },
                                     [this] {
                                         m_controller->confirmDiscard(AudioRecordingHUD::shared().window(), [this] {
                                             finish(QStringLiteral("cancelled"), {});
                                         });
                                     });
    m_controller->start(settings);
    return true;
}

bool AudioMode::pause(const QString& id, QString& error)
{
    if (!m_controller->isRecording()) {
        error = QStringLiteral("no audio recording runs");
        return false;
    }
    if (!id.isEmpty()) {
        m_controller->togglePause();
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
    m_controller->confirmDiscard(nullptr, [this] {
        m_host.result(std::exchange(m_discardId, QString()), QStringLiteral("audioDiscard"),
                      QStringLiteral("discarded"), {});
        finish(QStringLiteral("cancelled"), {});
    });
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
        return true;
    }
    m_host.report(QStringLiteral("playing"), {{QStringLiteral("id"), id}, {QStringLiteral("path"), path}});
    connect(&player, &AudioPreviewPlayer::playingURLChanged, this, [url, &player, ended] {
        if (!player.isPlaying(url))
            ended();
    });
    return true;
}

void AudioMode::stop()
{
    if (m_controller->isRecording())
        m_controller->stop(AudioRecordingController::Ending::keep);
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
