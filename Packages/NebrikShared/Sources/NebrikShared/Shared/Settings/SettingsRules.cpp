#include "NebrikShared/Shared/Settings/SettingsRules.h"

#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace NebrikShared {
namespace SettingsRules {

using NebrikCore::CaptureConfig;
using NebrikCore::RetentionPolicy;

namespace {

double clampedOr(double value, std::pair<double, double> range, double fallback)
{
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, range.first, range.second);
}

}  // namespace

double clampedBarHeight(double height)
{
    return clampedOr(height, barHeightRange, 340);
}

std::pair<double, double> clampedWindowSize(double width, double height)
{
    return {clampedOr(width, windowWidthRange, 960), clampedOr(height, windowHeightRange, 640)};
}

RetentionPolicy retentionPolicy(const AppSettings& settings)
{
    RetentionPolicy policy = RetentionPolicy::defaultPolicy();
    switch (settings.historyLimit) {
    case 100: policy.count = RetentionPolicy::Count::n100; break;
    case 500: policy.count = RetentionPolicy::Count::n500; break;
    case 2000: policy.count = RetentionPolicy::Count::n2000; break;
    default: policy.count = RetentionPolicy::Count::unlimited;
    }
    switch (settings.retentionDays) {
    case 7: policy.age = RetentionPolicy::Age::d7; break;
    case 30: policy.age = RetentionPolicy::Age::d30; break;
    case 90: policy.age = RetentionPolicy::Age::d90; break;
    default: policy.age = RetentionPolicy::Age::forever;
    }
    return policy;
}

CaptureConfig captureConfig(const AppSettings& settings)
{
    QSet<QString> identifiers;
    for (const BlockedAppEntry& entry : settings.blockedApps)
        identifiers.insert(entry.bundleID);
    CaptureConfig config;
    config.mode = settings.captureMode;
    if (settings.captureMode == CaptureConfig::Mode::whitelist)
        config.whitelist = identifiers;
    else
        config.blacklist = identifiers;
    config.isPaused = settings.paused;  // a timed pause is not consulted here
    config.activeInterval = 0.2;
    config.idleInterval = 1.0;
    config.idleAfter = 20.0;
    config.retentionPolicy = retentionPolicy(settings);
    return config;
}

DoubleTapModifier effectiveDoubleTapModifier(const AppSettings& settings, const BuildTarget& target)
{
    return target.channel == BuildChannel::direct ? settings.doubleTapModifier : DoubleTapModifier::off;
}

DoubleTapModifier effectivePinFirstItemDoubleTapModifier(const AppSettings& settings, const BuildTarget& target)
{
    return target.channel == BuildChannel::direct ? settings.pinFirstItemDoubleTapModifier : DoubleTapModifier::off;
}

std::pair<qint64, qint64> pauseRemainingComponents(double seconds)
{
    // Minutes are counted in double first; only a value known to fit becomes an integer.
    constexpr double kMaxMinutes = 9223372036854775807.0;  // rounds to 2^63, excluded below
    double minutes = std::ceil(seconds / 60.0);
    qint64 whole = 1;
    if (std::isnan(minutes) || minutes < 1)
        whole = 1;
    else if (minutes >= kMaxMinutes)
        whole = std::numeric_limits<qint64>::max();
    else
        whole = static_cast<qint64>(minutes);
    return {whole / 60, whole % 60};
}

}  // namespace SettingsRules

}  // namespace NebrikShared
