#pragma once
// What the user's audio quality means for the encoder, and its name in the
// settings. The choice itself (AudioRecordingQuality.h) stays header-only, so
// that the settings record can hold it.
#include "NebrikShared/Capture/Recording/AudioRecordingQuality.h"

#include <QString>

namespace NebrikShared {

// Channels and bit rate of the AAC tracks of a recording of sound alone.
struct AudioWriterQuality {
    int channels = 1;
    int bitrate = 128000;
    bool operator==(const AudioWriterQuality&) const = default;

    static constexpr AudioWriterQuality voice() { return {1, 64000}; }
    static constexpr AudioWriterQuality standard() { return {1, 128000}; }
    static constexpr AudioWriterQuality high() { return {2, 256000}; }
};

AudioWriterQuality writerQuality(AudioRecordingQuality quality);
// "audio.quality.<raw value>" through L.
QString localizedName(AudioRecordingQuality quality);

}  // namespace NebrikShared
