#pragma once
// The user's choice of quality for audio recordings. Stored by its raw value; a raw value matches only exactly.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class AudioRecordingQuality : std::uint8_t { voice, standard, high };

QString toRaw(AudioRecordingQuality value);
std::optional<AudioRecordingQuality> audioRecordingQualityFromRaw(const QString& raw);
QList<AudioRecordingQuality> allAudioRecordingQualities();

}  // namespace NebrikShared
