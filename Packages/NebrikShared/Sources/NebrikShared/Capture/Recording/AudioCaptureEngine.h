#pragma once
// Records one recording of sound alone: the microphone (the PulseAudio source
// the user chose, else the default source) and, when asked, the system sound
// (the default output's monitor), into an AudioWriter's movie. Reports the
// input level at most every 0.05 s and the length recorded so far.
//
// The controller uses an engine only through AudioRecordingEngine, one engine
// per recording, and calls start, stop and cancel one after another from one
// worker thread at a time; pause, resume and capturedDuration from any thread.
#include "NebrikShared/Capture/Recording/AudioWriter.h"
#include "Platform/Recording/AudioRecordingModule.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace NebrikShared {

class AudioRecordingEngine {
public:
    virtual ~AudioRecordingEngine() = default;
    // The level (0…1), on a thread of the engine; set once before start.
    std::function<void(float level)> onAudioLevel;
    // False when the sound server went away while recording (silence is
    // recorded meanwhile), true once it records again; on a thread of the
    // engine, set once before start.
    std::function<void(bool present)> onSoundServer;
    // Seconds recorded so far, pauses left out; 0 without a recording.
    virtual double capturedDuration() const = 0;
    // Blocks until the sources record; throws RecordingError (no file left).
    virtual void start(const QString& path, const AudioWriterQuality& quality, bool microphone, bool systemAudio,
                       const std::optional<QString>& inputDeviceID) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends the capture and completes the movie; its path. Throws RecordingError.
    virtual QString stop() = 0;
    // Ends the capture and removes the movie.
    virtual void cancel() = 0;
    // Whether the movie refused sound (a full disk): nothing more reaches it.
    virtual bool writeFailed() const { return false; }
};

// The sound server as the engine sees it: PulseAudio through the recording
// module, or a test's.
class SoundServer {
public:
    // Stops its source when destroyed; no block arrives afterwards.
    class Input {
    public:
        virtual ~Input() = default;
    };
    using Samples = std::function<void(const float* samples, int frames, int64_t position)>;
    using Presence = std::function<void(bool present)>;

    virtual ~SoundServer() = default;
    virtual Platform::Recording::SoundServerInfo info() = 0;
    // The microphone `device` (empty: the default source) or the system
    // sound; nullptr with the server's reason when it cannot record.
    // `presence` is told when the server goes away and when it is back.
    virtual std::unique_ptr<Input> start(bool systemSound, const QString& device, int64_t startNs, Samples samples,
                                         Presence presence, QString* error) = 0;

    static std::shared_ptr<SoundServer> pulseAudio();
};

class AudioCaptureEngine final : public AudioRecordingEngine {
public:
    struct Microphone {
        // PulseAudio's source name: stable, what the settings store.
        QString id;
        QString name;
        bool operator==(const Microphone&) const = default;
    };

    explicit AudioCaptureEngine(std::shared_ptr<SoundServer> server = SoundServer::pulseAudio(),
                                AudioMovieTracks::Factory tracks = AudioMovieTracks::module());
    ~AudioCaptureEngine() override;

    // Whether a microphone can be used: the server answers with a default
    // source that is not an output's monitor (Linux asks no permission).
    static bool prepareMicrophone(SoundServer& server);
    // The server's sources without the monitors of outputs, in its order.
    static QList<Microphone> availableMicrophones(SoundServer& server);

    double capturedDuration() const override;
    void start(const QString& path, const AudioWriterQuality& quality, bool microphone, bool systemAudio,
               const std::optional<QString>& inputDeviceID) override;
    void pause() override;
    void resume() override;
    QString stop() override;
    void cancel() override;
    bool writeFailed() const override;

    bool capturesSystemAudio() const { return m_capturesSystemAudio; }

private:
    void take(bool microphone, const AudioWriter::Buffer& buffer);
    void presence(bool microphone, bool present);
    void teardown();

    std::shared_ptr<SoundServer> m_server;
    AudioMovieTracks::Factory m_tracks;
    // Guards the writer, the pause flag and the level state against the
    // sources' threads: the engine's sample path.
    mutable std::mutex m_mutex;
    std::unique_ptr<AudioWriter> m_writer;
    std::unique_ptr<SoundServer::Input> m_microphone;
    std::unique_ptr<SoundServer::Input> m_system;
    bool m_isPaused = false;
    float m_pendingPeak = 0;
    double m_lastLevelReport = 0;
    bool m_capturesSystemAudio = false;
    // Which sources have lost the server: it is told gone once and back once.
    bool m_lost[2] = {false, false};
};

}  // namespace NebrikShared
