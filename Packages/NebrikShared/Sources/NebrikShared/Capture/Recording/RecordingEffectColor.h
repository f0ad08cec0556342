#pragma once
// The highlight colour of the recording effects, stored by its raw value under
// "recording.effects.color"; yellow when absent or unknown.
#include "NebrikShared/RawEnum.h"

#include <QColor>
#include <QString>
#include <cstdint>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

enum class RecordingEffectColor : std::uint8_t { yellow, red, green, blue, white };
RawTexts<u"yellow", u"red", u"green", u"blue", u"white"> rawValues(RecordingEffectColor);

namespace RecordingEffectColors {

inline const QString storageKey = QStringLiteral("recording.effects.color");
QColor color(RecordingEffectColor color);
RecordingEffectColor current(const Platform::UserDefaults& defaults);
void setCurrent(RecordingEffectColor color, Platform::UserDefaults& defaults);

}  // namespace RecordingEffectColors

}  // namespace NebrikShared
