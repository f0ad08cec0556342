#pragma once
// The applications left out of clipboard capture by default: the desktop's
// password and key managers.
#include "NebrikShared/Shared/Settings/BlockedAppEntry.h"
#include "Platform/Applications/ApplicationCatalog.h"

#include <QList>
#include <QStringList>

namespace NebrikShared {

namespace DefaultAppExclusions {

// Desktop-file ids, in order: GNOME Passwords and Keys, KeePassXC.
const QStringList& bundleIDs();

// The entries of those that are installed, in the same order.
QList<BlockedAppEntry>
installedEntries(const Platform::ApplicationCatalog& catalog = Platform::ApplicationCatalog::system());

}  // namespace DefaultAppExclusions

}  // namespace NebrikShared
