#pragma once
// Peak levels of an audio file for its waveform. The decoding runs in the FFmpeg
// module (loaded on first use): the first audio stream is decoded and resampled
// to 8000 Hz mono 32-bit float, and every block of 1024 such samples (an eighth
// of a second) gives one level, the largest absolute value of every fourth
// sample, at most 1. Levels are absolute, against full scale.
//
// Blocking; call it off the main thread. The stop flag is checked before every
// packet, so a stop takes effect within one packet.
#include <QString>
#include <atomic>
#include <functional>

namespace Platform::AudioPeaks {

enum class Outcome {
    finished,      // every level was reported (also when there was no sound at all)
    noAudioTrack,  // the file has no audio stream
    unreadable,    // no such file, not a media file, no decoder
    stopped,       // the stop flag was set
    failed,        // reading broke off part way
};

inline constexpr int kSampleRate = 8000;
inline constexpr int kBlockSamples = 1024;

// Reads at most `maxSeconds` from the start; `onLevel` is called on the calling
// thread for each level in order. Only a regular file is opened.
Outcome read(const QString& path, double maxSeconds, const std::atomic<bool>& stop,
             const std::function<void(float)>& onLevel);

// The module's function: path (UTF-8), seconds, stop flag, level callback and its
// context; answers an Outcome as int.
inline constexpr char kAudioPeaksSymbol[] = "stiktoAudioPeaks";
using AudioPeaksFunction = int (*)(const char* path, double maxSeconds, const std::atomic<bool>* stop,
                                   void (*onLevel)(void* context, float level), void* context);

}  // namespace Platform::AudioPeaks
