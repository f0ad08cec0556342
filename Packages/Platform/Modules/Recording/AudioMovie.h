#pragma once
// The recording module's part for recordings of sound alone: the movie they
// are written into while they run, their sources, and their finishing into an
// M4A file.
#include "Platform/Recording/AudioRecordingModule.h"
#include "RecordingSupport.h"

#include <memory>
#include <vector>

// One movie: an AAC track per source, each block placed at its own position.
// Not safe for concurrent use: its owner serialises the calls.
class AudioMovie {
public:
    static std::unique_ptr<AudioMovie> create(const Platform::Recording::AudioMovieSettings& settings, QString* error);
    ~AudioMovie();
    AudioMovie(const AudioMovie&) = delete;
    AudioMovie& operator=(const AudioMovie&) = delete;

    bool append(int track, const float* samples, int frames, int64_t position);
    bool finish(QString* error);
    void cancel();

private:
    struct Track {
        RecordingSupport::Codec encoder;
        AVStream* stream = nullptr;
        // Interleaved stereo samples not yet encoded, the first at `pendingStart`.
        std::vector<float> pending;
        int64_t pendingStart = 0;
    };

    AudioMovie() = default;
    bool open(const Platform::Recording::AudioMovieSettings& settings, QString* error);
    bool encode(Track& track, bool flush);
    bool write(Track& track, AVFrame* frame);
    void fail(const QString& text);
    void close();

    Platform::Recording::AudioMovieSettings m_settings;
    int m_lock = -1;
    RecordingSupport::Output m_output;
    std::vector<std::unique_ptr<Track>> m_tracks;
    QString m_error;
    bool m_closed = false;
};

namespace AudioMovieFiles {

Platform::Recording::SoundServerInfo soundServerInfo();
Platform::Recording::AudioFinalizeOutcome finalize(const QString& source, const QString& destination,
                                                   int64_t mixBitRate, int* tracks, QString* error);

}  // namespace AudioMovieFiles
