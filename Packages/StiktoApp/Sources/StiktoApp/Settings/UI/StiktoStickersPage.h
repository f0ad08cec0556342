#pragma once
// The application's sticker settings page. It edits the bound preferences
// (which the settings window saves and reports at once), except the two
// sticker defaults, which it writes to the user defaults itself, where new
// stickers read them.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "Platform/Defaults/UserDefaults.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>

namespace StiktoApp {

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

}  // namespace StiktoApp
