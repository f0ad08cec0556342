#pragma once
// The catalogue the settings search runs over: exactly the settings of the
// application's four sections, in the order results are offered. Entries of
// the update framework and the web site exist only in directly distributed
// builds; on Linux the update entries are left out too, since no update
// controller exists (they would lead to rows that are not there).
#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "StiktoApp/Settings/StiktoHotkeyAction.h"

#include <QList>
#include <set>

namespace StiktoApp::StiktoSettingsSearchIndex {

// The same catalogue whatever the conflicts. `hasUpdater` says whether the
// update rows exist (never on Linux).
QList<NebrikShared::SettingsSearchEntry>
entries(const std::set<StiktoHotkeyAction>& conflicts, bool hasUpdater = false,
        const NebrikShared::BuildTarget& target = NebrikShared::BuildTarget::current());

}  // namespace StiktoApp::StiktoSettingsSearchIndex
