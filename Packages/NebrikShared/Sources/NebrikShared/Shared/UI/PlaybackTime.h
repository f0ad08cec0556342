#pragma once
// How recordings and playback positions are shown as times: whole minutes and
// two-digit seconds ("1:05", "75:00"), minutes never folded into hours.
#include <QString>

namespace NebrikShared {

namespace PlaybackTime {

// The seconds rounded to whole seconds (halves away from zero); negative, NaN
// and infinite values show as 0:00.
QString durationString(double seconds);

}  // namespace PlaybackTime

}  // namespace NebrikShared
