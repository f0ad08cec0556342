#include "StiktoApp/Settings/StiktoHotkeyAction.h"

namespace StiktoApp {

QString toRaw(StiktoHotkeyAction action)
{
    switch (action) {
    case StiktoHotkeyAction::pinClipboard: return QStringLiteral("pinClipboard");
    case StiktoHotkeyAction::pinFile: return QStringLiteral("pinFile");
    case StiktoHotkeyAction::compose: return QStringLiteral("compose");
    case StiktoHotkeyAction::toggleAll: return QStringLiteral("toggleAll");
    case StiktoHotkeyAction::reopenClosed: return QStringLiteral("reopenClosed");
    case StiktoHotkeyAction::showList: return QStringLiteral("showList");
    case StiktoHotkeyAction::pickColor: return QStringLiteral("pickColor");
    }
    return {};
}

std::optional<StiktoHotkeyAction> stiktoHotkeyActionFromRaw(const QString& raw)
{
    for (StiktoHotkeyAction action : allStiktoHotkeyActions())
        if (toRaw(action) == raw)
            return action;
    return std::nullopt;
}

QList<StiktoHotkeyAction> allStiktoHotkeyActions()
{
    return {StiktoHotkeyAction::pinClipboard, StiktoHotkeyAction::pinFile,      StiktoHotkeyAction::compose,
            StiktoHotkeyAction::toggleAll,    StiktoHotkeyAction::reopenClosed, StiktoHotkeyAction::showList,
            StiktoHotkeyAction::pickColor};
}

QString titleKey(StiktoHotkeyAction action)
{
    return QStringLiteral("stikto.action.") + toRaw(action);
}

std::optional<NebrikShared::GlobalHotkeyBinding> defaultBinding(StiktoHotkeyAction action)
{
    constexpr quint32 controlOption = NebrikShared::CarbonModifier::control | NebrikShared::CarbonModifier::option;
    switch (action) {
    case StiktoHotkeyAction::pinClipboard: return NebrikShared::GlobalHotkeyBinding{35, controlOption};  // P
    case StiktoHotkeyAction::showList: return NebrikShared::GlobalHotkeyBinding{37, controlOption};      // L
    default: return std::nullopt;
    }
}

}  // namespace StiktoApp
