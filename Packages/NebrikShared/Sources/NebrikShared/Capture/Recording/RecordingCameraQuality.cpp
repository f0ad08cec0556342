#include "NebrikShared/Capture/Recording/RecordingCameraQuality.h"

namespace NebrikShared {

QList<RecordingCameraQuality> allRecordingCameraQualities()
{
    return {RecordingCameraQuality::hd720, RecordingCameraQuality::hd1080};
}

QString toRaw(RecordingCameraQuality value)
{
    switch (value) {
    case RecordingCameraQuality::hd720: return QStringLiteral("hd720");
    case RecordingCameraQuality::hd1080: return QStringLiteral("hd1080");
    }
    return {};
}

std::optional<RecordingCameraQuality> recordingCameraQualityFromRaw(const QString& raw)
{
    for (RecordingCameraQuality value : allRecordingCameraQualities())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

}  // namespace NebrikShared
