#include "NebrikShared/Shared/Settings/DefaultAppExclusions.h"

#include "NebrikShared/Shared/Settings/BlockedAppPicker.h"

namespace NebrikShared {

namespace DefaultAppExclusions {

const QStringList& bundleIDs()
{
    static const QStringList ids = {QStringLiteral("org.gnome.seahorse.Application"),
                                    QStringLiteral("org.keepassxc.KeePassXC")};
    return ids;
}

QList<BlockedAppEntry> installedEntries(const Platform::ApplicationCatalog& catalog)
{
    QList<BlockedAppEntry> entries;
    for (const QString& id : bundleIDs())
        if (auto entry = BlockedAppPicker::installedEntry(id, catalog))
            entries << *entry;
    return entries;
}

}  // namespace DefaultAppExclusions

}  // namespace NebrikShared
