#pragma once
// How long pin history entries are kept. The raw values are the case names.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace StiktoApp {

enum class PinHistoryRetention : std::uint8_t { week, month, quarter, forever };

QString toRaw(PinHistoryRetention retention);
// Only an exact raw value gives a case.
std::optional<PinHistoryRetention> pinHistoryRetentionFromRaw(const QString& raw);
QList<PinHistoryRetention> allPinHistoryRetentions();
// "stikto.history.retention." followed by the raw value.
QString titleKey(PinHistoryRetention retention);

}  // namespace StiktoApp
