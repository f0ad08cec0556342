#pragma once
// What the settings search finds of the presentation page: one entry per
// setting, leading to the group that holds it. The hold-to-draw entry only in
// direct builds, as its row. Main thread (texts go through L).
#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QList>

namespace NebrikShared::PresentationSettingsSearchEntries {

QList<SettingsSearchEntry> entries(const BuildTarget& target = BuildTarget::current());

}  // namespace NebrikShared::PresentationSettingsSearchEntries
