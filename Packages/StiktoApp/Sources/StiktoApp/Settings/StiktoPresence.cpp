#include "StiktoApp/Settings/StiktoPresence.h"

namespace StiktoApp {

QString toRaw(StiktoPresence presence)
{
    switch (presence) {
    case StiktoPresence::menuBar: return QStringLiteral("menuBar");
    case StiktoPresence::menuBarAndDock: return QStringLiteral("menuBarAndDock");
    case StiktoPresence::dock: return QStringLiteral("dock");
    }
    return {};
}

std::optional<StiktoPresence> stiktoPresenceFromRaw(const QString& raw)
{
    for (StiktoPresence presence : allStiktoPresences())
        if (toRaw(presence) == raw)
            return presence;
    return std::nullopt;
}

QList<StiktoPresence> allStiktoPresences()
{
    return {StiktoPresence::menuBar, StiktoPresence::menuBarAndDock, StiktoPresence::dock};
}

QString titleKey(StiktoPresence presence)
{
    return QStringLiteral("stikto.presence.") + toRaw(presence);
}

}  // namespace StiktoApp
