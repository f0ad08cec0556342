#pragma once
// Stand-ins for the recording module in the tests of sound-alone recordings:
// a movie that notes what it is given and a sound server fed by the test.
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QList>
#include <memory>
#include <vector>

namespace AudioFakes {

struct Append {
    int track;
    int frames;
    int64_t position;
    bool operator==(const Append&) const = default;
};

// What the tests see of the movies made: each exists as a file until cancelled.
struct MovieLog {
    QList<Append> appends;
    bool refuseAppends = false;
    std::optional<QString> finishError;
    int finished = 0;
    int cancelled = 0;
};

class FakeTracks final : public NebrikShared::AudioMovieTracks {
public:
    FakeTracks(QString path, std::shared_ptr<MovieLog> log) : m_path(std::move(path)), m_log(std::move(log))
    {
        TestSupport::writeFile(m_path, "movie");
    }
    bool append(int track, const float*, int frames, int64_t position) override
    {
        m_log->appends.append({track, frames, position});
        return !m_log->refuseAppends;
    }
    bool finish(QString* error) override
    {
        ++m_log->finished;
        if (m_log->finishError) {
            *error = *m_log->finishError;
            return false;
        }
        return true;
    }
    void cancel() override
    {
        ++m_log->cancelled;
        QFile::remove(m_path);
    }

private:
    QString m_path;
    std::shared_ptr<MovieLog> m_log;
};

inline NebrikShared::AudioMovieTracks::Factory
factory(std::shared_ptr<MovieLog> log, std::shared_ptr<NebrikShared::AudioMovieTracks::Settings> made = {})
{
    return [log, made](const NebrikShared::AudioMovieTracks::Settings& settings,
                       QString*) -> std::unique_ptr<NebrikShared::AudioMovieTracks> {
        if (made)
            *made = settings;
        return std::make_unique<FakeTracks>(settings.path, log);
    };
}

// A server whose sources the test feeds by hand.
class FakeServer final : public NebrikShared::SoundServer {
public:
    Platform::Recording::SoundServerInfo serverInfo;
    // The reason a source refuses to start, when it does.
    std::optional<QString> microphoneError;
    std::optional<QString> systemError;
    QList<QString> devicesStarted;
    Samples microphone;
    Samples system;

    Platform::Recording::SoundServerInfo info() override { return serverInfo; }
    Presence microphonePresence;
    Presence systemPresence;

    std::unique_ptr<Input> start(bool systemSound, const QString& device, int64_t, Samples samples, Presence presence,
                                 QString* error) override
    {
        (systemSound ? systemPresence : microphonePresence) = presence;
        const auto& refusal = systemSound ? systemError : microphoneError;
        if (refusal) {
            *error = *refusal;
            return nullptr;
        }
        if (!systemSound)
            devicesStarted.append(device);
        (systemSound ? system : microphone) = samples;
        auto* slot = systemSound ? &system : &microphone;
        struct Stopping final : Input {
            Samples* slot;
            explicit Stopping(Samples* s) : slot(s) {}
            ~Stopping() override { *slot = nullptr; }
        };
        return std::make_unique<Stopping>(slot);
    }
    // A block of `frames` stereo samples at `level` from the microphone or the system sound.
    void feed(bool fromSystem, int frames, int64_t position, float level = 0.25f)
    {
        std::vector<float> samples(size_t(frames) * 2, level);
        const Samples& to = fromSystem ? system : microphone;
        if (to)
            to(samples.data(), frames, position);
    }
};

inline Platform::Recording::SoundServerInfo standardServer()
{
    Platform::Recording::SoundServerInfo info;
    info.defaultSource = "mic_default";
    info.defaultSink = "speakers";
    info.sources = {{"speakers.monitor", "Monitor of Speakers", true},
                    {"mic_default", "Built-in microphone", false},
                    {"usb_mic", "USB microphone", false}};
    return info;
}

}  // namespace AudioFakes
