#include "NebrikShared/Shared/Settings/BlockedAppPicker.h"

#include "Platform/Bundle/MainBundle.h"

namespace NebrikShared {

namespace BlockedAppPicker {

std::optional<BlockedAppEntry> entry(const QString& desktopFilePath)
{
    const std::optional<Platform::DesktopEntry> desktop = Platform::DesktopEntry::read(desktopFilePath);
    if (!desktop || !desktop->isApplication() || desktop->id.isEmpty())
        return std::nullopt;
    return BlockedAppEntry{desktop->id, desktop->displayName()};
}

std::optional<BlockedAppEntry> installedEntry(const QString& bundleID, const Platform::ApplicationCatalog& catalog)
{
    const std::optional<QString> path = catalog.desktopFilePath(bundleID);
    if (!path)
        return std::nullopt;
    if (auto found = entry(*path))
        return found;
    return BlockedAppEntry{bundleID, std::nullopt};
}

std::optional<BlockedAppEntry> frontmostApp(const Platform::ApplicationCatalog& catalog)
{
    const std::optional<Platform::DesktopApplication> app = catalog.frontmostApplication();
    if (!app || app->desktopId.isEmpty())
        return std::nullopt;
    if (app->desktopId == Platform::MainBundle::identifier())
        return std::nullopt;
    return BlockedAppEntry{app->desktopId, app->name};
}

}  // namespace BlockedAppPicker

}  // namespace NebrikShared
