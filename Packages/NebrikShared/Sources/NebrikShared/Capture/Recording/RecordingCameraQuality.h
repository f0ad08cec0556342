#pragma once
// The capture quality of the camera. Stored by its raw value; a raw value matches only exactly.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class RecordingCameraQuality : std::uint8_t { hd720, hd1080 };

QString toRaw(RecordingCameraQuality value);
std::optional<RecordingCameraQuality> recordingCameraQualityFromRaw(const QString& raw);
QList<RecordingCameraQuality> allRecordingCameraQualities();

}  // namespace NebrikShared
