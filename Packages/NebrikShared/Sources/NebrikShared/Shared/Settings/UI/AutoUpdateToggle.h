#pragma once
// The automatic-update switch: reads and writes the update framework's own
// setting through the controller and redraws whenever the controller changes.
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class UpdaterController;

class AutoUpdateToggle : public SettingsSwitch {
    Q_OBJECT
public:
    AutoUpdateToggle(UpdaterController& updater, Platform::Scheduler& scheduler, QWidget* parent = nullptr);
};

}  // namespace NebrikShared
