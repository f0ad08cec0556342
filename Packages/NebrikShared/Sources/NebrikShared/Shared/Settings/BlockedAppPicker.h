#pragma once
// Finding an application to put on the capture list: the frontmost one, one the
// user picks from the running applications, or one named by bundle identifier.
// Applications are the desktop's .desktop files; their ids are the identifiers.
#include "NebrikShared/Shared/Settings/BlockedAppEntry.h"
#include "Platform/Applications/ApplicationCatalog.h"

#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

namespace BlockedAppPicker {

// The application owning the active window; none when it cannot be told or it is
// the program itself (the program never offers to exclude itself).
std::optional<BlockedAppEntry>
frontmostApp(const Platform::ApplicationCatalog& catalog = Platform::ApplicationCatalog::system());

// Shows a dialog listing the running applications, as a sheet of the active
// window when there is a visible one, else on its own. Calls completion once, on
// the main thread: the chosen application's entry, or none when cancelled.
void pickApplication(std::function<void(std::optional<BlockedAppEntry>)> completion,
                     const Platform::ApplicationCatalog& catalog = Platform::ApplicationCatalog::system());

// The entry of the application described by a .desktop file: its desktop-file id
// and its (localised) name; none when the file is no application's desktop file.
std::optional<BlockedAppEntry> entry(const QString& desktopFilePath);

// The entry of an installed application; none when it is not installed, and one
// without a name when its desktop file cannot be read.
std::optional<BlockedAppEntry>
installedEntry(const QString& bundleID,
               const Platform::ApplicationCatalog& catalog = Platform::ApplicationCatalog::system());

}  // namespace BlockedAppPicker

}  // namespace NebrikShared
