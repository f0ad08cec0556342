#include "StiktoApp/History/PinHistoryRetention.h"

namespace StiktoApp {

QString titleKey(PinHistoryRetention retention)
{
    return QStringLiteral("stikto.history.retention.") + toRaw(retention);
}

}  // namespace StiktoApp
