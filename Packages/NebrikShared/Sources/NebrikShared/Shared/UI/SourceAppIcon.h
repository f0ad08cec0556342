#pragma once
// The icon of the application content came from: the Icon of its desktop file,
// found in the icon theme by name or read from the absolute path it gives.
#include "NebrikCore/Models/SourceApp.h"
#include "Platform/Applications/ApplicationCatalog.h"

#include <QIcon>
#include <optional>

namespace NebrikShared::SourceAppIcon {

// None without a bundle identifier (a desktop-file id), when no desktop file has
// that id, or when neither its icon nor the theme's generic application icon can
// be found. An icon path is only read when it names a regular file.
std::optional<QIcon> image(const NebrikCore::SourceApp& app, const Platform::ApplicationCatalog& catalog);

}  // namespace NebrikShared::SourceAppIcon
