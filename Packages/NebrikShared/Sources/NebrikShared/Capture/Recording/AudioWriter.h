#pragma once
// Writes the movie of a recording of sound alone while it runs: one AAC track
// for the microphone, then one for the system sound, fed block by block. One
// source is the clock: its first block starts the timeline and its blocks are
// what the length counts; the other source's blocks before that are ignored.
// Blocks carry their position in samples since the recording's start (48 kHz);
// a resume cuts the paused stretch out, so the movie has no gaps and its length
// is the clock's samples ÷ 48 000. Not safe for concurrent use: the capture
// engine calls it from one sample path at a time.
#include "NebrikShared/Capture/Recording/AudioRecordingOptions.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace NebrikShared {

// The movie file the writer fills: the recording module's, or a test's.
class AudioMovieTracks {
public:
    struct Settings {
        QString path;
        AudioWriterQuality quality;
        int tracks = 1;
    };
    virtual ~AudioMovieTracks() = default;
    // Stereo float samples of `track` at sample `position` of the movie; false
    // when they could not be written.
    virtual bool append(int track, const float* samples, int frames, int64_t position) = 0;
    // Completes the file; false with the reason, the file left as written.
    virtual bool finish(QString* error) = 0;
    // Abandons the file and removes it, also after a finish.
    virtual void cancel() = 0;

    // nullptr with the reason when the file cannot be made.
    using Factory = std::function<std::unique_ptr<AudioMovieTracks>(const Settings& settings, QString* error)>;
    // The recording module's movie (a QuickTime movie fragmented every 2 s).
    static Factory module();
};

class AudioWriter {
public:
    using Quality = AudioWriterQuality;
    enum class Clock { microphone, systemAudio };
    struct Buffer {
        const float* samples = nullptr;
        int frames = 0;
        // Samples since the recording's start.
        int64_t position = 0;
    };
    static constexpr int kSampleRate = 48000;

    // Throws RecordingError: writerSetupFailed without a source, writerFailed
    // when the file cannot be made.
    AudioWriter(const QString& url, const Quality& quality, bool hasMicrophone, bool hasSystemAudio,
                const AudioMovieTracks::Factory& tracks = AudioMovieTracks::module());

    void appendMicrophone(const Buffer& buffer);
    void appendSystemAudio(const Buffer& buffer);
    // The next clock block follows the last one written without a gap.
    void markResume();
    // Throws RecordingError: noAudioCaptured (the file removed) without a clock
    // block, writerFailed when the file cannot be completed.
    void finish();
    // Removes the file, whatever state the writer is in.
    void cancel();

    double capturedDuration() const { return double(m_clockFrames) / kSampleRate; }
    bool needsDownmix() const { return m_micTrack >= 0 && m_systemTrack >= 0; }
    int64_t appendedPackets() const { return m_appended; }
    int64_t droppedPackets() const { return m_dropped; }
    const QString& outputURL() const { return m_url; }
    Clock clock() const { return m_clock; }

private:
    void append(int track, bool isClock, const Buffer& buffer);

    QString m_url;
    std::unique_ptr<AudioMovieTracks> m_tracks;
    int m_micTrack = -1;
    int m_systemTrack = -1;
    Clock m_clock = Clock::microphone;
    bool m_sessionStarted = false;
    int64_t m_sessionStart = 0;
    // Samples cut out by resumes.
    int64_t m_cut = 0;
    bool m_resumePending = false;
    // Where the clock's written samples end.
    int64_t m_clockFrames = 0;
    int64_t m_appended = 0;
    int64_t m_dropped = 0;
};

}  // namespace NebrikShared
