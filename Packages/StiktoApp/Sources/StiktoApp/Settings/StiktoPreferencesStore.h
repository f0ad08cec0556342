#pragma once
// Keeps StiktoPreferences in the user defaults. The one place that knows the keys:
//
//   stikto.restoresBoardAtLaunch   bool    absent: true
//   stikto.history.enabled         bool    absent: true
//   stikto.history.retention       string  a PinHistoryRetention raw value; else month
//   stikto.groups.hotkeysEnabled   bool    absent: false
//   stikto.presence                string  a StiktoPresence raw value (exact); else menuBar
//   stikto.hotkey.<action>.enabled / .keyCode / .modifiers   for each action
//   stikto.onboardingCompleted     bool    written by the application at first launch
//
// A hot key is none while its ".enabled" is stored false. A stored key code is
// used with its ".modifiers" mask (0 when absent) only when the mask holds
// Command, Option or Control and both fit in 32 bits unsigned; otherwise, and
// when no key code is stored, the action's default applies.
//
// Keeps no copy: each load() reads the defaults afresh and each save() writes
// every key. Loads never fail and nothing is reported. Main thread only.
#include "Platform/Defaults/UserDefaults.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QString>
#include <optional>

namespace StiktoApp {

class StiktoPreferencesStore {
public:
    static inline const QString restoresBoardAtLaunchKey = QStringLiteral("stikto.restoresBoardAtLaunch");
    static inline const QString recordsHistoryKey = QStringLiteral("stikto.history.enabled");
    static inline const QString historyRetentionKey = QStringLiteral("stikto.history.retention");
    static inline const QString groupHotkeysEnabledKey = QStringLiteral("stikto.groups.hotkeysEnabled");
    static inline const QString presenceKey = QStringLiteral("stikto.presence");
    static inline const QString onboardingCompletedKey = QStringLiteral("stikto.onboardingCompleted");

    // "stikto.hotkey.<raw value>.enabled", ".keyCode" and ".modifiers".
    static QString hotkeyEnabledKey(StiktoHotkeyAction action);
    static QString hotkeyKeyCodeKey(StiktoHotkeyAction action);
    static QString hotkeyModifiersKey(StiktoHotkeyAction action);

    explicit StiktoPreferencesStore(Platform::UserDefaults& defaults) : defaults(defaults) {}

    StiktoPreferences load() const;
    // An action without a hot key gets ".enabled" false; its last key code and
    // mask stay stored (and ignored) so that turning it on again needs no new keys.
    void save(const StiktoPreferences& preferences) const;

    Platform::UserDefaults& defaults;

private:
    std::optional<NebrikShared::GlobalHotkeyBinding> loadHotkey(StiktoHotkeyAction action) const;
};

}  // namespace StiktoApp
