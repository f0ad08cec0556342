#include "NebrikShared/Capture/Recording/RecordingCameraBackground.h"

namespace NebrikShared {

QList<RecordingCameraBackground> allRecordingCameraBackgrounds()
{
    return {RecordingCameraBackground::none, RecordingCameraBackground::blur, RecordingCameraBackground::remove};
}

QString toRaw(RecordingCameraBackground value)
{
    switch (value) {
    case RecordingCameraBackground::none: return QStringLiteral("none");
    case RecordingCameraBackground::blur: return QStringLiteral("blur");
    case RecordingCameraBackground::remove: return QStringLiteral("remove");
    }
    return {};
}

std::optional<RecordingCameraBackground> recordingCameraBackgroundFromRaw(const QString& raw)
{
    for (RecordingCameraBackground value : allRecordingCameraBackgrounds())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

}  // namespace NebrikShared
