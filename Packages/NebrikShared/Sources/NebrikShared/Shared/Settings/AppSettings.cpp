#include "NebrikShared/Shared/Settings/AppSettings.h"

namespace NebrikShared {

AppSettings AppSettings::defaultSettings(const BuildTarget& target)
{
    AppSettings settings;
    settings.launchAtLogin = target.launchesAtLoginByDefault();
    settings.openPanelHotkey = GlobalHotkeyBinding::defaultOpenPanel;
    settings.pinFirstItemHotkey = GlobalHotkeyBinding::defaultPinFirstItem;
    return settings;
}

const AppSettings& AppSettings::defaultSettings()
{
    static const AppSettings settings = defaultSettings(BuildTarget::current());
    return settings;
}

}  // namespace NebrikShared
