#pragma once
// What is done with the background behind the person in the camera picture. Stored by its raw value; a raw value
// matches only exactly.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class RecordingCameraBackground : std::uint8_t { none, blur, remove };

QString toRaw(RecordingCameraBackground value);
std::optional<RecordingCameraBackground> recordingCameraBackgroundFromRaw(const QString& raw);
QList<RecordingCameraBackground> allRecordingCameraBackgrounds();

}  // namespace NebrikShared
