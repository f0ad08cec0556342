#pragma once
// The two persisted defaults a new sticker starts from; the settings page writes
// the same keys. Reads never fail: a missing or unreadable value gives the
// default.
#include "Platform/Defaults/UserDefaults.h"

#include <QString>

namespace NebrikShared::PinnedStickerPreferences {

inline const QString opacityPercentKey = QStringLiteral("pin.defaultOpacityPercent");
inline const QString shadowKey = QStringLiteral("pin.showsShadow");

inline constexpr int minimumOpacityPercent = 20;
inline constexpr int maximumOpacityPercent = 100;

// The stored value when it is exactly an integer (not a fraction, a string or a
// Boolean), clamped to 20...100; 100 otherwise.
int defaultOpacityPercent(const Platform::UserDefaults& defaults);
// Stores the percent clamped to 20...100.
void setDefaultOpacityPercent(int percent, Platform::UserDefaults& defaults);
// defaultOpacityPercent / 100.
double defaultOpacity(const Platform::UserDefaults& defaults);

// The stored value when it is a Boolean; true otherwise.
bool showsShadow(const Platform::UserDefaults& defaults);
void setShowsShadow(bool shows, Platform::UserDefaults& defaults);

}  // namespace NebrikShared::PinnedStickerPreferences
