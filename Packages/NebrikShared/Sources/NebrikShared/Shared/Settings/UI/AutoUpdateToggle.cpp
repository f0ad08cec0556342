#include "NebrikShared/Shared/Settings/UI/AutoUpdateToggle.h"

#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/System/UpdaterController.h"

namespace NebrikShared {

AutoUpdateToggle::AutoUpdateToggle(UpdaterController& updater, Platform::Scheduler& scheduler, QWidget* parent)
    : SettingsSwitch(scheduler,
                     SettingsBinding<bool>::over(
                         &updater, [&updater] { return updater.automaticallyChecksForUpdates(); },
                         [&updater](const bool& on) { updater.setAutomaticallyChecksForUpdates(on); },
                         &UpdaterController::changed),
                     parent)
{}

}  // namespace NebrikShared
