#pragma once
// The bounds of the settings' fields and what a record's fields mean together:
// kept apart from AppSettings, which stays a plain record of values.
#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Models/RetentionPolicy.h"
#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QtGlobal>
#include <utility>

namespace NebrikShared {

struct AppSettings;

namespace SettingsRules {

inline constexpr std::pair<double, double> windowWidthRange{200, 1280};
inline constexpr std::pair<double, double> windowHeightRange{300, 900};
inline constexpr std::pair<double, double> barHeightRange{240, 560};
// Clamped into the range; NaN gives the field's default.
double clampedBarHeight(double height);
// (width, height), each clamped into its range on its own.
std::pair<double, double> clampedWindowSize(double width, double height);

// Count from historyLimit (exactly 100, 500, 2000), age from retentionDays
// (exactly 7, 30, 90), the default attachment cap.
NebrikCore::RetentionPolicy retentionPolicy(const AppSettings& settings);
// The capture configuration: blockedApps as the list captureMode names, paused,
// fixed poll intervals and the retention policy.
NebrikCore::CaptureConfig captureConfig(const AppSettings& settings);
// Off in every build that is not distributed directly.
DoubleTapModifier effectiveDoubleTapModifier(const AppSettings& settings,
                                             const BuildTarget& target = BuildTarget::current());
DoubleTapModifier effectivePinFirstItemDoubleTapModifier(const AppSettings& settings,
                                                         const BuildTarget& target = BuildTarget::current());

// (hours, minutes) of a remaining pause: whole minutes rounded up, at least 1.
// NaN and negative times give (0, 1); times too long to count saturate.
std::pair<qint64, qint64> pauseRemainingComponents(double seconds);

}  // namespace SettingsRules

}  // namespace NebrikShared
