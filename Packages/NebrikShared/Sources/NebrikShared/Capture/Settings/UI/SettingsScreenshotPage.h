#pragma once
#include "NebrikShared/Capture/Settings/CaptureSettingsServices.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"

namespace NebrikShared {

class SettingsNavigator;

// The settings window's screenshot page.
class SettingsScreenshotPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsScreenshotPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                           const CaptureSettingsServices& services, QWidget* parent = nullptr);
};

}  // namespace NebrikShared
