#pragma once
// Finding an application to put on the capture list: the frontmost one, or one
// named by bundle identifier or desktop file. Applications are the desktop's
// .desktop files; their ids are the identifiers. The dialog in which the user
// picks one of the running applications is UI/BlockedAppPickerDialog.
#include "NebrikShared/Shared/Settings/BlockedAppEntry.h"
#include "Platform/Applications/ApplicationCatalog.h"

#include <QString>
#include <optional>

namespace NebrikShared {

namespace BlockedAppPicker {

// The application owning the active window; none when it cannot be told or it is
// the program itself (the program never offers to exclude itself).
std::optional<BlockedAppEntry> frontmostApp(const Platform::ApplicationCatalog& catalog);

// The entry of the application described by a .desktop file: its desktop-file id
// and its (localised) name; none when the file is no application's desktop file.
std::optional<BlockedAppEntry> entry(const QString& desktopFilePath);

// The entry of an installed application; none when it is not installed, and one
// without a name when its desktop file cannot be read.
std::optional<BlockedAppEntry> installedEntry(const QString& bundleID, const Platform::ApplicationCatalog& catalog);

}  // namespace BlockedAppPicker

}  // namespace NebrikShared
