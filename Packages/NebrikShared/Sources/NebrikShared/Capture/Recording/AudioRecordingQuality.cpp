#include "NebrikShared/Capture/Recording/AudioRecordingQuality.h"

namespace NebrikShared {

QList<AudioRecordingQuality> allAudioRecordingQualities()
{
    return {AudioRecordingQuality::voice, AudioRecordingQuality::standard, AudioRecordingQuality::high};
}

QString toRaw(AudioRecordingQuality value)
{
    switch (value) {
    case AudioRecordingQuality::voice: return QStringLiteral("voice");
    case AudioRecordingQuality::standard: return QStringLiteral("standard");
    case AudioRecordingQuality::high: return QStringLiteral("high");
    }
    return {};
}

std::optional<AudioRecordingQuality> audioRecordingQualityFromRaw(const QString& raw)
{
    for (AudioRecordingQuality value : allAudioRecordingQualities())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

}  // namespace NebrikShared
