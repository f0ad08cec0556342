#pragma once
// What libstikto-recording.so exports for recordings of sound alone: a second
// table beside the screen recording's (Platform/Recording/RecordingModule.h),
// answered by its own function, so that the two grow apart freely. Sound comes
// from PulseAudio as 48 kHz stereo float; movies are written with FFmpeg.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace Platform::Recording {

struct SoundSourceInfo {
    // PulseAudio's name of the source: stable across restarts.
    QString name;
    QString description;
    // The monitor of an output (what it plays), not an input.
    bool isMonitor = false;
};
struct SoundServerInfo {
    // Set when the server cannot be reached; the rest is then empty.
    QString error;
    // No sound server answered (none runs, or its socket is gone).
    bool unreachable = false;
    QString defaultSource;
    QString defaultSink;
    QList<SoundSourceInfo> sources;
};

// One source recorded: the microphone (`device`, or the default source when
// empty) or the system sound (the default output's monitor).
struct SoundInputSettings {
    bool systemSound = false;
    QString device;
    // The recording's start on CLOCK_MONOTONIC, shared by its sources.
    int64_t startNs = 0;
    // Interleaved stereo float blocks, the first sample at `position` (samples
    // since the start, gaps found by the clock). On PulseAudio's thread.
    std::function<void(const float* samples, int frames, int64_t position)> onSamples;
    // False when the sound server went away (its sound goes on as silence),
    // true once it records again. On PulseAudio's thread.
    std::function<void(bool present)> onPresence;
};

// A QuickTime movie of sound alone, fragmented every 2 s: one AAC track per
// source, 48 kHz, `channels` (1 or 2) at `bitRate`.
struct AudioMovieSettings {
    // Created exclusively (it must not exist), mode 0600, locked while written.
    QString path;
    int channels = 1;
    int64_t bitRate = 128000;
    int tracks = 1;
};

enum class AudioFinalizeOutcome { written, noAudio, failed };

struct AudioModuleEntryPoints {
    int version;
    SoundServerInfo (*soundServerInfo)();
    // nullptr with PulseAudio's reason when the source cannot record.
    void* (*soundInputStart)(const SoundInputSettings& settings, QString* error);
    // Stops and frees; no block is delivered once it returns.
    void (*soundInputStop)(void* input);

    void* (*audioMovieCreate)(const AudioMovieSettings& settings, QString* error);
    // Stereo float blocks of track `track` placed at sample `position` of the
    // movie: a gap is filled with silence, what overlaps the written part is
    // skipped. False when it could not be written.
    bool (*audioMovieAppend)(void* movie, int track, const float* samples, int frames, int64_t position);
    // Completes the file and frees the movie; false with the reason, the file
    // then left as it was written.
    bool (*audioMovieFinish)(void* movie, QString* error);
    // Abandons the file (removed) and frees the movie.
    void (*audioMovieCancel)(void* movie);

    // The M4A at `destination` (created exclusively; it must not exist): one
    // sound track copied as stored, or two and more mixed into stereo AAC of
    // `mixBitRate`. noAudio without a sound track (nothing created); failed
    // with the reason (nothing left behind). `tracks` gets the sound tracks found.
    AudioFinalizeOutcome (*finalizeAudio)(const QString& source, const QString& destination, int64_t mixBitRate,
                                          int* tracks, QString* error);
};

inline constexpr int kAudioModuleVersion = 2;
inline constexpr char kAudioEntryPointsSymbol[] = "stiktoAudioRecordingEntryPoints";

// Opens the module on first use; nullptr, with one warning, when it is missing.
const AudioModuleEntryPoints* audioEntryPoints();

}  // namespace Platform::Recording
