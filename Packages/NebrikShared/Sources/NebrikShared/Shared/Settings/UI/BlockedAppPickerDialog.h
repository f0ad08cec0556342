#pragma once
// The dialog in which the user picks one of the running applications for the
// capture list.
#include "NebrikShared/Shared/Settings/BlockedAppEntry.h"
#include "Platform/Applications/ApplicationCatalog.h"

#include <functional>
#include <optional>

namespace NebrikShared::BlockedAppPicker {

// Shows a dialog listing the running applications, as a sheet of the active
// window when there is a visible one, else on its own. Calls completion once, on
// the main thread: the chosen application's entry, or none when cancelled.
void pickApplication(std::function<void(std::optional<BlockedAppEntry>)> completion,
                     const Platform::ApplicationCatalog& catalog);

}  // namespace NebrikShared::BlockedAppPicker
