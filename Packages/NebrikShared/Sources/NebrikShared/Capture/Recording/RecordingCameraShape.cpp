#include "NebrikShared/Capture/Recording/RecordingCameraShape.h"

namespace NebrikShared {

QList<RecordingCameraShape> allRecordingCameraShapes()
{
    return {RecordingCameraShape::circle, RecordingCameraShape::square, RecordingCameraShape::wide,
            RecordingCameraShape::classic};
}

QString toRaw(RecordingCameraShape value)
{
    switch (value) {
    case RecordingCameraShape::circle: return QStringLiteral("circle");
    case RecordingCameraShape::square: return QStringLiteral("square");
    case RecordingCameraShape::wide: return QStringLiteral("wide");
    case RecordingCameraShape::classic: return QStringLiteral("classic");
    }
    return {};
}

std::optional<RecordingCameraShape> recordingCameraShapeFromRaw(const QString& raw)
{
    for (RecordingCameraShape value : allRecordingCameraShapes())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

}  // namespace NebrikShared
