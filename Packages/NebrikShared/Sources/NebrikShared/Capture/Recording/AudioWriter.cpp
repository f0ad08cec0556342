#include "NebrikShared/Capture/Recording/AudioWriter.h"

#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "Platform/Recording/AudioRecordingModule.h"

#include <QFile>
#include <algorithm>

namespace NebrikShared {

namespace {

class ModuleTracks final : public AudioMovieTracks {
public:
    ModuleTracks(const Platform::Recording::AudioModuleEntryPoints* module, void* movie, QString path)
        : m_module(module), m_movie(movie), m_path(std::move(path))
    {}
    ~ModuleTracks() override
    {
        if (m_movie)
            m_module->audioMovieCancel(m_movie);
    }
    bool append(int track, const float* samples, int frames, int64_t position) override
    {
        return m_movie && m_module->audioMovieAppend(m_movie, track, samples, frames, position);
    }
    bool finish(QString* error) override
    {
        if (!m_movie) {
            *error = QStringLiteral("the movie was closed");
            return false;
        }
        return m_module->audioMovieFinish(std::exchange(m_movie, nullptr), error);
    }
    void cancel() override
    {
        if (m_movie)
            m_module->audioMovieCancel(std::exchange(m_movie, nullptr));
        else
            QFile::remove(m_path);
    }

private:
    const Platform::Recording::AudioModuleEntryPoints* m_module;
    void* m_movie;
    QString m_path;
};

}  // namespace

AudioMovieTracks::Factory AudioMovieTracks::module()
{
    return [](const Settings& settings, QString* error) -> std::unique_ptr<AudioMovieTracks> {
        const auto* module = Platform::Recording::audioEntryPoints();
        if (!module) {
            *error = QStringLiteral("the recording module is missing");
            return nullptr;
        }
        Platform::Recording::AudioMovieSettings movie;
        movie.path = settings.path;
        movie.channels = settings.quality.channels;
        movie.bitRate = settings.quality.bitrate;
        movie.tracks = settings.tracks;
        void* made = module->audioMovieCreate(movie, error);
        if (!made)
            return nullptr;
        return std::make_unique<ModuleTracks>(module, made, settings.path);
    };
}

AudioWriter::AudioWriter(const QString& url, const Quality& quality, bool hasMicrophone, bool hasSystemAudio,
                         const AudioMovieTracks::Factory& tracks)
    : m_url(url)
{
    if (!hasMicrophone && !hasSystemAudio)
        throw RecordingError(RecordingError::Kind::writerSetupFailed);
    int count = 0;
    if (hasMicrophone)
        m_micTrack = count++;
    if (hasSystemAudio)
        m_systemTrack = count++;
    m_clock = hasMicrophone ? Clock::microphone : Clock::systemAudio;
    QString error;
    m_tracks = tracks(AudioMovieTracks::Settings{url, quality, count}, &error);
    if (!m_tracks)
        throw RecordingError::writerFailed(error);
}

void AudioWriter::appendMicrophone(const Buffer& buffer)
{
    append(m_micTrack, m_clock == Clock::microphone, buffer);
}

void AudioWriter::appendSystemAudio(const Buffer& buffer)
{
    append(m_systemTrack, m_clock == Clock::systemAudio, buffer);
}

void AudioWriter::append(int track, bool isClock, const Buffer& buffer)
{
    if (track < 0 || buffer.frames <= 0 || !m_tracks)
        return;
    if (!m_sessionStarted) {
        if (!isClock || buffer.position + buffer.frames <= 0)
            return;
        m_sessionStarted = true;
        // Sound from before the recording's start (a source that hands over
        // a burst at once) is no part of it.
        m_sessionStart = std::max<int64_t>(buffer.position, 0);
    }
    if (m_resumePending) {
        // The other source waits for the clock to say where the timeline goes on.
        if (!isClock)
            return;
        m_cut = buffer.position - m_sessionStart - m_clockFrames;
        m_resumePending = false;
    }
    int64_t at = buffer.position - m_sessionStart - m_cut;
    const float* samples = buffer.samples;
    int frames = buffer.frames;
    if (at < 0) {
        const int64_t before = std::min<int64_t>(-at, frames);
        samples += before * 2;
        frames -= int(before);
        at = 0;
        if (frames == 0)
            return;
    }
    if (!m_tracks->append(track, samples, frames, at)) {
        ++m_dropped;
        return;
    }
    if (isClock) {
        ++m_appended;
        m_clockFrames = std::max(m_clockFrames, at + frames);
    }
}

void AudioWriter::markResume()
{
    if (m_sessionStarted)
        m_resumePending = true;
}

void AudioWriter::finish()
{
    if (!m_tracks)
        throw RecordingError(RecordingError::Kind::noAudioCaptured);
    if (!m_sessionStarted || m_appended == 0) {
        m_tracks->cancel();
        throw RecordingError(RecordingError::Kind::noAudioCaptured);
    }
    QString error;
    if (!m_tracks->finish(&error))
        throw RecordingError::writerFailed(error);
}

void AudioWriter::cancel()
{
    if (m_tracks)
        m_tracks->cancel();
}

}  // namespace NebrikShared
