#include "StiktoApp/Settings/StiktoPreferencesStore.h"

#include <QMetaType>
#include <limits>

namespace StiktoApp {

namespace {

QString hotkeyKey(StiktoHotkeyAction action, const char* suffix)
{
    return QStringLiteral("stikto.hotkey.") + toRaw(action) + QLatin1Char('.') + QLatin1String(suffix);
}

// The stored string, when the stored object is one (a number is not).
std::optional<QString> storedString(const Platform::UserDefaults& defaults, const QString& key)
{
    const QVariant value = defaults.object(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool boolOr(const Platform::UserDefaults& defaults, const QString& key, bool absent)
{
    return defaults.object(key).isValid() ? defaults.boolValue(key) : absent;
}

bool fitsUnsigned32(qint64 value)
{
    return value >= 0 && value <= qint64(std::numeric_limits<quint32>::max());
}

}  // namespace

QString StiktoPreferencesStore::hotkeyEnabledKey(StiktoHotkeyAction action)
{
    return hotkeyKey(action, "enabled");
}

QString StiktoPreferencesStore::hotkeyKeyCodeKey(StiktoHotkeyAction action)
{
    return hotkeyKey(action, "keyCode");
}

QString StiktoPreferencesStore::hotkeyModifiersKey(StiktoHotkeyAction action)
{
    return hotkeyKey(action, "modifiers");
}

StiktoPreferences StiktoPreferencesStore::load() const
{
    StiktoPreferences preferences;
    preferences.restoresBoardAtLaunch = boolOr(defaults, restoresBoardAtLaunchKey, true);
    preferences.recordsHistory = boolOr(defaults, recordsHistoryKey, true);
    if (const std::optional<QString> raw = storedString(defaults, historyRetentionKey))
        preferences.historyRetention = fromRaw<PinHistoryRetention>(*raw).value_or(PinHistoryRetention::month);
    preferences.groupHotkeysEnabled = defaults.boolValue(groupHotkeysEnabledKey);
    if (const std::optional<QString> raw = storedString(defaults, presenceKey))
        preferences.presence = fromRaw<StiktoPresence>(*raw).value_or(StiktoPresence::menuBar);
    for (StiktoHotkeyAction action : allCases<StiktoHotkeyAction>())
        if (const std::optional<NebrikShared::GlobalHotkeyBinding> binding = loadHotkey(action))
            preferences.hotkeys.emplace(action, *binding);
    return preferences;
}

std::optional<NebrikShared::GlobalHotkeyBinding> StiktoPreferencesStore::loadHotkey(StiktoHotkeyAction action) const
{
    if (defaults.object(hotkeyEnabledKey(action)).isValid() && !defaults.boolValue(hotkeyEnabledKey(action)))
        return std::nullopt;
    if (!defaults.object(hotkeyKeyCodeKey(action)).isValid())
        return defaultBinding(action);
    const qint64 keyCode = defaults.integer(hotkeyKeyCodeKey(action));
    const qint64 modifiers = defaults.integer(hotkeyModifiersKey(action));
    constexpr qint64 commandOptionControl = NebrikShared::CarbonModifier::command |
                                            NebrikShared::CarbonModifier::option |
                                            NebrikShared::CarbonModifier::control;
    // Values written by another tool that no key code or mask can have, and a
    // mask without Command, Option or Control, leave the default in force.
    if (!fitsUnsigned32(keyCode) || !fitsUnsigned32(modifiers) || (modifiers & commandOptionControl) == 0)
        return defaultBinding(action);
    return NebrikShared::GlobalHotkeyBinding{quint32(keyCode), quint32(modifiers)};
}

void StiktoPreferencesStore::save(const StiktoPreferences& preferences) const
{
    defaults.set(restoresBoardAtLaunchKey, preferences.restoresBoardAtLaunch);
    defaults.set(recordsHistoryKey, preferences.recordsHistory);
    defaults.set(groupHotkeysEnabledKey, preferences.groupHotkeysEnabled);
    defaults.set(historyRetentionKey, toRaw(preferences.historyRetention));
    defaults.set(presenceKey, toRaw(preferences.presence));
    for (StiktoHotkeyAction action : allCases<StiktoHotkeyAction>()) {
        const auto entry = preferences.hotkeys.find(action);
        if (entry == preferences.hotkeys.end()) {
            defaults.set(hotkeyEnabledKey(action), false);
            continue;
        }
        defaults.set(hotkeyEnabledKey(action), true);
        defaults.set(hotkeyKeyCodeKey(action), qint64(entry->second.keyCode));
        defaults.set(hotkeyModifiersKey(action), qint64(entry->second.carbonModifiers));
    }
}

}  // namespace StiktoApp
