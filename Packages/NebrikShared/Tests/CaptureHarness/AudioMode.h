#pragma once
// The harness's recordings of sound alone, started, paused and discarded
// through the capture coordinator with the toolkit's audio controller, whose
// signals are reported here; a start records with the settings it asked for;
// the finished file reaches the coordinator's output end and card. Modes: `audio` (Stop() keeps, Cancel() discards
// without asking), `audioPause`, `audioDiscard` (asks first), `microphones` and `playAudio` (Stop() stops the playing).
// Described in the README.
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace NebrikShared {
class AudioRecordingController;
class CaptureToolkit;
}  // namespace NebrikShared

namespace CaptureHarness {

class AudioMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        // Ends the id with a result of `mode`.
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
        // The coordinator's audio toggles.
        std::function<void()> toggle;
        std::function<void()> togglePause;
        std::function<void()> discard;
        // The recording's file is about to reach the output end: its `file`
        // result there carries `fields` too.
        std::function<void(const QString& id, const QJsonObject& fields)> expectFile;
    };
    // Records with `toolkit`'s audio controller.
    AudioMode(NebrikShared::CaptureToolkit& toolkit, Host host, QObject* parent = nullptr);
    ~AudioMode() override;

    // Each checks its options with an empty id; false with a message.
    bool audio(const QString& id, const QVariantMap& options, QString& error);
    bool pause(const QString& id, QString& error);
    bool discard(const QString& id, QString& error);
    bool microphones(const QString& id);
    bool play(const QString& id, const QVariantMap& options, QString& error);
    void stop();
    void cancel();

private:
    // The coordinator's toggle, starting with `settings`' choices of sound.
    void startWith(const NebrikShared::AppSettings& settings);
    void finish(const QString& kind, QJsonObject fields);
    QJsonObject barFields() const;
    // Plays a file found to be a regular one.
    void startPlaying(const QString& id, const QString& path);
    // The largest file `playAudio` hands to the player: hours of sound.
    static constexpr qint64 playableBytes = qint64(4) * 1024 * 1024 * 1024;

    NebrikShared::CaptureToolkit& m_toolkit;
    Host m_host;
    NebrikShared::AudioRecordingController* m_controller = nullptr;
    QString m_id;
    QString m_playId;
    // The audioDiscard request whose question is open.
    QString m_discardId;
    QElapsedTimer m_levelClock;
};

}  // namespace CaptureHarness
