#include "NebrikShared/Shared/UI/SourceAppIcon.h"

#include "Platform/Applications/DesktopEntry.h"
#include "Platform/Files/RegularFile.h"

#include <QFileInfo>
#include <QImageReader>

namespace NebrikShared::SourceAppIcon {

namespace {

QIcon iconFor(const QString& icon)
{
    if (QFileInfo(icon).isAbsolute()) {
        if (!Platform::RegularFile::isRegularFile(icon) || !QImageReader(icon).canRead())
            return {};
        return QIcon(icon);
    }
    // A theme icon is a bare name; some files give it with an extension.
    QString name = icon;
    for (const char* extension : {".png", ".svg", ".xpm"})
        if (name.endsWith(QLatin1String(extension)))
            name.chop(4);
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    return QIcon::fromTheme(name);
}

}  // namespace

std::optional<QIcon> image(const NebrikCore::SourceApp& app, const Platform::ApplicationCatalog& catalog)
{
    if (!app.bundleID || app.bundleID->isEmpty())
        return std::nullopt;
    const std::optional<QString> path = catalog.desktopFilePath(*app.bundleID);
    if (!path)
        return std::nullopt;
    const std::optional<Platform::DesktopEntry> entry = Platform::DesktopEntry::read(*path);
    if (!entry)
        return std::nullopt;
    QIcon icon = iconFor(entry->icon.trimmed());
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

}  // namespace NebrikShared::SourceAppIcon
