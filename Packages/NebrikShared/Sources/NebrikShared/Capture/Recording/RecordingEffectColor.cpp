#include "NebrikShared/Capture/Recording/RecordingEffectColor.h"

#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared::RecordingEffectColors {

QColor color(RecordingEffectColor color)
{
    switch (color) {
    case RecordingEffectColor::yellow: return QColor(255, 204, 0);
    case RecordingEffectColor::red: return QColor(255, 59, 48);
    case RecordingEffectColor::green: return QColor(52, 199, 89);
    case RecordingEffectColor::blue: return QColor(0, 122, 255);
    case RecordingEffectColor::white: return QColor(255, 255, 255);
    }
    return QColor(255, 204, 0);
}

RecordingEffectColor current(const Platform::UserDefaults& defaults)
{
    const auto stored = defaults.string(storageKey);
    return stored ? fromRaw<RecordingEffectColor>(*stored).value_or(RecordingEffectColor::yellow)
                  : RecordingEffectColor::yellow;
}

void setCurrent(RecordingEffectColor color, Platform::UserDefaults& defaults)
{
    defaults.set(storageKey, toRaw(color));
}

}  // namespace NebrikShared::RecordingEffectColors
