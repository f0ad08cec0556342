#pragma once
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

namespace StiktoApp {

// Where the application shows itself; its footnote follows the choice.
class StiktoPresenceGroup : public NebrikShared::SettingsGroup {
    Q_OBJECT
public:
    explicit StiktoPresenceGroup(NebrikShared::SettingsBinding<StiktoPresence> presence, QWidget* parent = nullptr);

private:
    NebrikShared::SettingsBinding<StiktoPresence> m_presence;
};

}  // namespace StiktoApp
