#pragma once
// The harness's recordings of sound alone, wired as the capture coordinator
// wires them: the bar, its ticks and levels, the finished file and failures.
// Modes: `audio` (Stop() keeps, Cancel() discards without asking),
// `audioPause`, `audioDiscard` (asks first), `microphones` and `playAudio`
// (Stop() stops the playing). Described in the README.
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace NebrikShared {
class AudioRecordingController;
}

namespace CaptureHarness {

class AudioMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        // Ends the id with a result of `mode`.
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
    };
    AudioMode(const QString& inProgressFolder, Host host, QObject* parent = nullptr);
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
    void finish(const QString& kind, QJsonObject fields);
    QJsonObject barFields() const;

    Host m_host;
    std::unique_ptr<NebrikShared::AudioRecordingController> m_controller;
    QString m_id;
    QString m_playId;
    // The audioDiscard request whose question is open.
    QString m_discardId;
    QElapsedTimer m_levelClock;
};

}  // namespace CaptureHarness
