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
    return L(QStringLiteral("audio.quality.") + toRaw(quality));
}

}  // namespace NebrikShared
