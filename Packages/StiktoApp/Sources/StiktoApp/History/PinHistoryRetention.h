#pragma once
// How long pin history entries are kept. The raw values are the case names.
#include "StiktoApp/RawEnum.h"

#include <QString>
#include <cstdint>

namespace StiktoApp {

enum class PinHistoryRetention : std::uint8_t { week, month, quarter, forever };
RawTexts<u"week", u"month", u"quarter", u"forever"> rawValues(PinHistoryRetention);

// "stikto.history.retention." followed by the raw value.
QString titleKey(PinHistoryRetention retention);

}  // namespace StiktoApp
