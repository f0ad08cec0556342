#pragma once
#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QWidget>
#include <map>
#include <set>

namespace NebrikShared {
class HotkeyPillRecorder;
}  // namespace NebrikShared

namespace StiktoApp {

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
