// The harness's modes of sound alone (AudioMode.h), after all others; they
// start, pause and discard through the capture coordinator.
#include "AudioMode.h"
#include "CaptureHarness.h"
#include "CardMode.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureToolkit.h"

namespace CaptureHarness {

void Harness::setUpAudio()
{
    m_audio = new AudioMode(m_toolkit,
                            {[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                             [this](const QString& id, const QString& mode, const QString& kind, QJsonObject fields) {
                                 m_running.remove(id);
                                 if (!isCancelled(id))
                                     result(id, mode, kind, std::move(fields));
                             },
                             [this] { coordinator().toggleAudioRecording(); },
                             [this] { coordinator().toggleAudioRecordingPause(); },
                             [this] { coordinator().discardAudioRecording(); },
                             [this](const QString& id, const QJsonObject& fields) {
                                 m_cards->expect(id, QStringLiteral("audio"), false, std::nullopt, fields);
                             }},
                            this);
    const auto add = [this](const QString& name, Mode mode) {
        m_modeOrder.append(name);
        m_modes.insert(name, std::move(mode));
    };
    add(QStringLiteral("audio"), [this](const QString& id, const QVariantMap& options, QString& error) {
        return m_audio->audio(id, options, error);
    });
    add(QStringLiteral("audioPause"),
        [this](const QString& id, const QVariantMap&, QString& error) { return m_audio->pause(id, error); });
    add(QStringLiteral("audioDiscard"),
        [this](const QString& id, const QVariantMap&, QString& error) { return m_audio->discard(id, error); });
    add(QStringLiteral("microphones"),
        [this](const QString& id, const QVariantMap&, QString&) { return m_audio->microphones(id); });
    add(QStringLiteral("playAudio"), [this](const QString& id, const QVariantMap& options, QString& error) {
        return m_audio->play(id, options, error);
    });
}

}  // namespace CaptureHarness
