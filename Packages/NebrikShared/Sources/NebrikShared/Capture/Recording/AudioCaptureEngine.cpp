#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"

#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "Platform/Recording/RecordingTiming.h"

namespace NebrikShared {

namespace {

using Platform::Recording::monotonicNs;

class ModuleInput final : public SoundServer::Input {
public:
    ModuleInput(const Platform::Recording::AudioModuleEntryPoints* module, void* input)
        : m_module(module), m_input(input)
    {}
    ~ModuleInput() override { m_module->soundInputStop(m_input); }

private:
    const Platform::Recording::AudioModuleEntryPoints* m_module;
    void* m_input;
};

class PulseAudioServer final : public SoundServer {
public:
    Platform::Recording::SoundServerInfo info() override
    {
        const auto* module = Platform::Recording::audioEntryPoints();
        if (!module) {
            Platform::Recording::SoundServerInfo missing;
            missing.error = QStringLiteral("the recording module is missing");
            return missing;
        }
        return module->soundServerInfo();
    }
    std::unique_ptr<Input> start(bool systemSound, const QString& device, int64_t startNs, Samples samples,
                                 Presence presence, QString* error) override
    {
        const auto* module = Platform::Recording::audioEntryPoints();
        if (!module) {
            *error = QStringLiteral("the recording module is missing");
            return nullptr;
        }
        Platform::Recording::SoundInputSettings settings;
        settings.systemSound = systemSound;
        settings.device = device;
        settings.startNs = startNs;
        settings.onSamples = std::move(samples);
        settings.onPresence = std::move(presence);
        void* input = module->soundInputStart(settings, error);
        return input ? std::make_unique<ModuleInput>(module, input) : nullptr;
    }
};

}  // namespace

std::shared_ptr<SoundServer> SoundServer::pulseAudio()
{
    return std::make_shared<PulseAudioServer>();
}

AudioCaptureEngine::AudioCaptureEngine(std::shared_ptr<SoundServer> server, AudioMovieTracks::Factory tracks)
    : m_server(std::move(server)), m_tracks(std::move(tracks))
{}

AudioCaptureEngine::~AudioCaptureEngine()
{
    teardown();
    if (m_writer)
        m_writer->cancel();
}

namespace {
// A default source that is an output's monitor is no microphone: recording it
// beside the system sound would record that twice.
bool hasMicrophone(const Platform::Recording::SoundServerInfo& info)
{
    if (!info.error.isEmpty() || info.defaultSource.isEmpty())
        return false;
    for (const auto& source : info.sources)
        if (source.name == info.defaultSource)
            return !source.isMonitor;
    return true;
}
}  // namespace

bool AudioCaptureEngine::prepareMicrophone(SoundServer& server)
{
    return hasMicrophone(server.info());
}

QList<AudioCaptureEngine::Microphone> AudioCaptureEngine::availableMicrophones(SoundServer& server)
{
    QList<Microphone> microphones;
    for (const auto& source : server.info().sources)
        if (!source.isMonitor)
            microphones.append({source.name, source.description});
    return microphones;
}

double AudioCaptureEngine::capturedDuration() const
{
    std::lock_guard lock(m_mutex);
    return m_writer ? m_writer->capturedDuration() : 0;
}

void AudioCaptureEngine::start(const QString& path, const AudioWriterQuality& quality, bool microphone,
                               bool systemAudio, const std::optional<QString>& inputDeviceID)
{
    const auto info = m_server->info();
    if (info.unreachable)
        throw RecordingError(RecordingError::Kind::noSoundServer);
    const bool microphoneReady = microphone && hasMicrophone(info);
    // Only a microphone was asked for, and there is none: nothing is made.
    if (!microphoneReady && !systemAudio)
        throw RecordingError(RecordingError::Kind::noMicrophone);
    {
        auto writer = std::make_unique<AudioWriter>(path, quality, microphoneReady, systemAudio, m_tracks);
        std::lock_guard lock(m_mutex);
        m_writer = std::move(writer);
        m_capturesSystemAudio = systemAudio;
    }
    const int64_t startNs = monotonicNs();
    if (microphoneReady) {
        // A device no longer there records from the default source.
        QString device;
        for (const auto& source : info.sources)
            if (inputDeviceID && source.name == *inputDeviceID && !source.isMonitor)
                device = source.name;
        QString ignored;
        m_microphone = m_server->start(
            false, device, startNs,
            [this](const float* samples, int frames, int64_t position) {
                take(true, {samples, frames, position});
            },
            [this](bool present) { presence(true, present); }, &ignored);
    }
    const auto abandon = [this] {
        teardown();
        std::lock_guard lock(m_mutex);
        m_writer->cancel();
        m_writer.reset();
    };
    if (systemAudio) {
        QString error;
        m_system = m_server->start(
            true, QString(), startNs,
            [this](const float* samples, int frames, int64_t position) {
                take(false, {samples, frames, position});
            },
            [this](bool present) { presence(false, present); }, &error);
        if (!m_system && !microphoneReady) {
            abandon();
            // Asked for both: the microphone is missing too.
            throw RecordingError(microphone ? RecordingError::Kind::noSystemSound : RecordingError::Kind::writerFailed,
                                 error);
        }
    }
    if (!m_microphone && !m_system) {
        abandon();
        throw RecordingError(RecordingError::Kind::noAudioCaptured);
    }
}

void AudioCaptureEngine::presence(bool microphone, bool present)
{
    std::function<void(bool)> tell;
    {
        std::lock_guard lock(m_mutex);
        const bool wasLost = m_lost[0] || m_lost[1];
        m_lost[microphone ? 1 : 0] = !present;
        const bool lost = m_lost[0] || m_lost[1];
        if (lost == wasLost)
            return;
        tell = onSoundServer;
    }
    if (tell)
        tell(present);
}

void AudioCaptureEngine::take(bool microphone, const AudioWriter::Buffer& buffer)
{
    std::function<void(float)> report;
    float level = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_isPaused || !m_writer)
            return;
        if (microphone)
            m_writer->appendMicrophone(buffer);
        else
            m_writer->appendSystemAudio(buffer);
        if (!onAudioLevel)
            return;
        const auto peak = Platform::Recording::peakLevel(buffer.samples, int64_t(buffer.frames) * 2 * 4,
                                                         Platform::Recording::SampleFormat::float32);
        if (!peak)
            return;
        m_pendingPeak = std::max(m_pendingPeak, *peak);
        const double now = double(monotonicNs()) / 1e9;
        if (now - m_lastLevelReport < 0.05)
            return;
        m_lastLevelReport = now;
        level = std::exchange(m_pendingPeak, 0.0f);
        report = onAudioLevel;
    }
    report(level);
}

bool AudioCaptureEngine::writeFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_writer && m_writer->droppedPackets() > 0;
}

void AudioCaptureEngine::pause()
{
    std::lock_guard lock(m_mutex);
    m_isPaused = true;
}

void AudioCaptureEngine::resume()
{
    std::lock_guard lock(m_mutex);
    if (m_isPaused && m_writer)
        m_writer->markResume();
    m_isPaused = false;
}

void AudioCaptureEngine::teardown()
{
    // Without the lock: a source's last block may be waiting for it.
    m_system.reset();
    m_microphone.reset();
}

QString AudioCaptureEngine::stop()
{
    teardown();
    std::unique_ptr<AudioWriter> writer;
    {
        std::lock_guard lock(m_mutex);
        writer = std::move(m_writer);
    }
    if (!writer)
        throw RecordingError(RecordingError::Kind::noAudioCaptured);
    writer->finish();
    return writer->outputURL();
}

void AudioCaptureEngine::cancel()
{
    teardown();
    std::unique_ptr<AudioWriter> writer;
    {
        std::lock_guard lock(m_mutex);
        writer = std::move(m_writer);
    }
    if (writer)
        writer->cancel();
}

}  // namespace NebrikShared
