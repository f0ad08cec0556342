#include "StiktoApp/Settings/StiktoSettingsPageModels.h"

namespace StiktoApp {

namespace StiktoPresenceGroupModel {

QString footerKey(StiktoPresence presence)
{
    return presence == StiktoPresence::menuBar ? QStringLiteral("stikto.presence.footer.menuBar")
                                               : QStringLiteral("stikto.presence.footer.dock");
}

}  // namespace StiktoPresenceGroupModel

namespace StiktoShortcutsPageModel {

using Hotkey = std::optional<NebrikShared::GlobalHotkeyBinding>;

NebrikShared::SettingsBinding<Hotkey> hotkey(const NebrikShared::SettingsBinding<StiktoPreferences>& preferences,
                                             StiktoHotkeyAction action)
{
    return preferences.map<Hotkey>(
        [action](const StiktoPreferences& record) -> Hotkey {
            const auto found = record.hotkeys.find(action);
            if (found == record.hotkeys.end())
                return std::nullopt;
            return found->second;
        },
        [preferences, action](const Hotkey& binding) {
            StiktoPreferences record = preferences.value();
            if (binding)
                record.hotkeys[action] = *binding;
            else
                record.hotkeys.erase(action);
            return record;
        });
}

QString titleKey(StiktoHotkeyAction action)
{
    return QStringLiteral("stikto.action.") + toRaw(action);
}

std::optional<QString> descriptionKey(StiktoHotkeyAction action, const std::set<StiktoHotkeyAction>& conflicts)
{
    if (conflicts.contains(action))
        return QStringLiteral("stikto.shortcuts.conflicted");
    return std::nullopt;
}

QString recorderID(StiktoHotkeyAction action)
{
    return toRaw(action);
}

}  // namespace StiktoShortcutsPageModel

}  // namespace StiktoApp
