#pragma once
// The application's own settings pages and the presence group it puts first on
// the General page. Each edits the bound preferences (which the settings
// window saves and reports at once), except the two sticker defaults, which
// write the user defaults themselves, where new stickers read them.
#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "Platform/Defaults/UserDefaults.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <map>
#include <set>

namespace NebrikShared {
class HotkeyPillRecorder;
class SettingsPushButton;
}  // namespace NebrikShared

namespace StiktoApp {

// Where the application shows itself; its footnote follows the choice.
class StiktoPresenceGroup : public NebrikShared::SettingsGroup {
    Q_OBJECT
public:
    explicit StiktoPresenceGroup(NebrikShared::SettingsBinding<StiktoPresence> presence, QWidget* parent = nullptr);

private:
    NebrikShared::SettingsBinding<StiktoPresence> m_presence;
};

// Sticker defaults (restore at launch, opacity, shadow) and the pin history
// (record, retention, clear after a confirmation).
class StiktoStickersPage : public NebrikShared::SettingsPageScroll {
    Q_OBJECT
public:
    StiktoStickersPage(NebrikShared::SettingsBinding<StiktoPreferences> preferences,
                       std::function<void()> onClearHistory, NebrikShared::SettingsNavigator* navigator,
                       Platform::Scheduler& scheduler, Platform::UserDefaults& defaults, QWidget* parent = nullptr);

    NebrikShared::SettingsPushButton* clearButton() const { return m_clear; }
    // The clear confirmation while it is open.
    QMessageBox* clearConfirmation() const { return m_confirmation; }

private:
    void confirmClear();
    std::function<void()> m_onClearHistory;
    NebrikShared::SettingsPushButton* m_clear = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

// One recorder per action, with a note under each action whose hot key the
// window system refused, and the switch of the group hot keys.
class StiktoShortcutsPage : public NebrikShared::SettingsPageScroll {
    Q_OBJECT
public:
    StiktoShortcutsPage(NebrikShared::SettingsBinding<StiktoPreferences> preferences,
                        std::set<StiktoHotkeyAction> conflicts, NebrikShared::SettingsNavigator* navigator,
                        Platform::Scheduler& scheduler, QWidget* parent = nullptr);

    NebrikShared::HotkeyPillRecorder* recorder(StiktoHotkeyAction action) const;
    QWidget* row(StiktoHotkeyAction action) const;
    NebrikShared::HotkeyRecorderGroup& activeRecorder() { return m_activeRecorder; }

private:
    NebrikShared::HotkeyRecorderGroup m_activeRecorder;
    std::map<StiktoHotkeyAction, NebrikShared::HotkeyPillRecorder*> m_recorders;
    std::map<StiktoHotkeyAction, QWidget*> m_rows;
};

}  // namespace StiktoApp
