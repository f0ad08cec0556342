#include "StiktoApp/Settings/StiktoSettingsPageModels.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerPreferences.h"

namespace StiktoApp {

namespace StiktoPresenceGroupModel {

QString footerKey(StiktoPresence presence)
{
    return presence == StiktoPresence::menuBar ? QStringLiteral("stikto.presence.footer.menuBar")
                                               : QStringLiteral("stikto.presence.footer.dock");
}

}  // namespace StiktoPresenceGroupModel

namespace StiktoStickersPageModel {

namespace Sticker = NebrikShared::PinnedStickerPreferences;

const QList<int>& opacityOptions()
{
    static const QList<int> options{100, 90, 80, 60};
    return options;
}

QString opacityOptionTitle(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

int storedOpacityPercent(const Platform::UserDefaults& defaults)
{
    return Sticker::defaultOpacityPercent(defaults);
}

void storeOpacityPercent(int percent, Platform::UserDefaults& defaults)
{
    Sticker::setDefaultOpacityPercent(percent, defaults);
}

bool storedShowsShadow(const Platform::UserDefaults& defaults)
{
    return Sticker::showsShadow(defaults);
}

void storeShowsShadow(bool shows, Platform::UserDefaults& defaults)
{
    Sticker::setShowsShadow(shows, defaults);
}

}  // namespace StiktoStickersPageModel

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
