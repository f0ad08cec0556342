#include "StiktoApp/AppLifecycle/ApplicationAction.h"

namespace StiktoApp {

QString toRaw(ApplicationAction action)
{
    switch (action) {
    case ApplicationAction::pinClipboard: return QStringLiteral("pinClipboard");
    case ApplicationAction::pinFile: return QStringLiteral("pinFile");
    case ApplicationAction::pinWebPage: return QStringLiteral("pinWebPage");
    case ApplicationAction::composeNote: return QStringLiteral("composeNote");
    case ApplicationAction::pickColor: return QStringLiteral("pickColor");
    case ApplicationAction::toggleAll: return QStringLiteral("toggleAll");
    case ApplicationAction::closeAll: return QStringLiteral("closeAll");
    case ApplicationAction::showMainWindow: return QStringLiteral("showMainWindow");
    case ApplicationAction::showHistory: return QStringLiteral("showHistory");
    case ApplicationAction::reopenClosed: return QStringLiteral("reopenClosed");
    case ApplicationAction::reopenAll: return QStringLiteral("reopenAll");
    case ApplicationAction::quit: return QStringLiteral("quit");
    }
    return {};
}

std::optional<ApplicationAction> applicationActionFromRaw(const QString& raw)
{
    for (ApplicationAction action : allApplicationActions())
        if (toRaw(action) == raw)
            return action;
    return std::nullopt;
}

QList<ApplicationAction> allApplicationActions()
{
    return {ApplicationAction::pinClipboard, ApplicationAction::pinFile,        ApplicationAction::pinWebPage,
            ApplicationAction::composeNote,  ApplicationAction::pickColor,      ApplicationAction::toggleAll,
            ApplicationAction::closeAll,     ApplicationAction::showMainWindow, ApplicationAction::showHistory,
            ApplicationAction::reopenClosed, ApplicationAction::reopenAll,      ApplicationAction::quit};
}

}  // namespace StiktoApp
