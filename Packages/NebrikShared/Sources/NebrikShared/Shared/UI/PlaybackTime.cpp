#include "NebrikShared/Shared/UI/PlaybackTime.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

QString PlaybackTime::durationString(double seconds)
{
    // A media player reports an unknown length as NaN or infinity; anything past
    // a hundred years is not a playback position either.
    constexpr double limit = 100.0 * 365 * 24 * 3600;
    const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0.0;
    const auto whole = qint64(std::clamp(rounded, 0.0, limit));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace NebrikShared
