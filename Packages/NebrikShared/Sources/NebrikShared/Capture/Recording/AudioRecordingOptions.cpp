#include "NebrikShared/Capture/Recording/AudioRecordingOptions.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared {

AudioWriterQuality writerQuality(AudioRecordingQuality quality)
{
    switch (quality) {
    case AudioRecordingQuality::voice: return AudioWriterQuality::voice();
    case AudioRecordingQuality::standard: return AudioWriterQuality::standard();
    case AudioRecordingQuality::high: return AudioWriterQuality::high();
    }
    return AudioWriterQuality::standard();
}

QString localizedName(AudioRecordingQuality quality)
{
    switch (quality) {
    case AudioRecordingQuality::voice: return L("audio.quality.voice");
    case AudioRecordingQuality::standard: return L("audio.quality.standard");
    case AudioRecordingQuality::high: return L("audio.quality.high");
    }
    return {};
}

}  // namespace NebrikShared
