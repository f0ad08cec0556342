#pragma once
// What the application's own settings pages bind to, apart from their widgets:
// the presence group's footer, the sticker defaults (written straight to the
// user defaults where new stickers read them), and each action's hot key as a
// binding into the preferences.
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "Platform/Defaults/UserDefaults.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QList>
#include <QString>
#include <optional>
#include <set>

namespace StiktoApp {

namespace StiktoPresenceGroupModel {
// "stikto.presence.footer.menuBar" for the tray icon alone, else
// "stikto.presence.footer.dock".
QString footerKey(StiktoPresence presence);
}  // namespace StiktoPresenceGroupModel

namespace StiktoShortcutsPageModel {
// The action's entry of the bound preferences; writing none removes it.
NebrikShared::SettingsBinding<std::optional<NebrikShared::GlobalHotkeyBinding>>
hotkey(const NebrikShared::SettingsBinding<StiktoPreferences>& preferences, StiktoHotkeyAction action);
// "stikto.action.<raw>".
QString titleKey(StiktoHotkeyAction action);
// "stikto.shortcuts.conflicted" for an action whose hot key failed to register.
std::optional<QString> descriptionKey(StiktoHotkeyAction action, const std::set<StiktoHotkeyAction>& conflicts);
// The recorder's identifier, also the shortcut identifier of the action's
// search entry: the raw value.
QString recorderID(StiktoHotkeyAction action);
}  // namespace StiktoShortcutsPageModel

}  // namespace StiktoApp
