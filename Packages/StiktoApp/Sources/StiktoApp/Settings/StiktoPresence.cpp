#include "StiktoApp/Settings/StiktoPresence.h"

namespace StiktoApp {

QString titleKey(StiktoPresence presence)
{
    return QStringLiteral("stikto.presence.") + toRaw(presence);
}

}  // namespace StiktoApp
