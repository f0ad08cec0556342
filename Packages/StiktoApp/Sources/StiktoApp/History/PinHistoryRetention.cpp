#include "StiktoApp/History/PinHistoryRetention.h"

namespace StiktoApp {

QString toRaw(PinHistoryRetention retention)
{
    switch (retention) {
    case PinHistoryRetention::week: return QStringLiteral("week");
    case PinHistoryRetention::month: return QStringLiteral("month");
    case PinHistoryRetention::quarter: return QStringLiteral("quarter");
    case PinHistoryRetention::forever: return QStringLiteral("forever");
    }
    return {};
}

std::optional<PinHistoryRetention> pinHistoryRetentionFromRaw(const QString& raw)
{
    for (PinHistoryRetention retention : allPinHistoryRetentions())
        if (toRaw(retention) == raw)
            return retention;
    return std::nullopt;
}

QList<PinHistoryRetention> allPinHistoryRetentions()
{
    return {PinHistoryRetention::week, PinHistoryRetention::month, PinHistoryRetention::quarter,
            PinHistoryRetention::forever};
}

QString titleKey(PinHistoryRetention retention)
{
    return QStringLiteral("stikto.history.retention.") + toRaw(retention);
}

}  // namespace StiktoApp
