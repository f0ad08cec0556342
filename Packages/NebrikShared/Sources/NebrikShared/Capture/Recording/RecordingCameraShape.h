#pragma once
// The shape of the camera bubble. Stored by its raw value; a raw value matches only exactly.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class RecordingCameraShape : std::uint8_t { circle, square, wide, classic };

QString toRaw(RecordingCameraShape value);
std::optional<RecordingCameraShape> recordingCameraShapeFromRaw(const QString& raw);
QList<RecordingCameraShape> allRecordingCameraShapes();

}  // namespace NebrikShared
