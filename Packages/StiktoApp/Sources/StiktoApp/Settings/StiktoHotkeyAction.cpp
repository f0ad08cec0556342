#include "StiktoApp/Settings/StiktoHotkeyAction.h"

namespace StiktoApp {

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
