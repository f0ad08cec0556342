#include "StiktoApp/AppLifecycle/CommandLineHelp.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/AppVersion.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Build/BuildPaths.h"
#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace StiktoApp::CommandLineHelp {

using NebrikShared::L;

QString documentationFolder(const QString& executableFolder)
{
    QStringList candidates;
    if (!executableFolder.isEmpty())
        candidates << QDir::cleanPath(executableFolder + QStringLiteral("/../share/doc/stikto"));
    candidates << Platform::BuildPaths::sourceDir();
    for (const QString& folder : std::as_const(candidates))
        if (!folder.isEmpty() && QFileInfo(folder + QStringLiteral("/README.md")).isFile())
            return folder;
    return {};
}

QString usage(const QString& documentationFolder)
{
    QStringList parts{L(QStringLiteral("stikto.help.usage")), L(QStringLiteral("stikto.help.arguments")),
                      L(QStringLiteral("stikto.help.commands"))};
    QStringList more;
    if (!documentationFolder.isEmpty())
        more << L(QStringLiteral("stikto.help.documentation"),
                  Platform::StandardFolders::shownPath(documentationFolder));
    if (NebrikShared::BuildTarget::current().websiteLinkEnabled())
        more << L(QStringLiteral("stikto.help.website"),
                  NebrikShared::BuildTarget::current().websiteURL().toString(QUrl::FullyEncoded));
    if (!more.isEmpty())
        parts << more.join(u'\n');
    return parts.join(QStringLiteral("\n\n"));
}

QString version()
{
    return L(QStringLiteral("stikto.help.version"), NebrikShared::AppVersion::displayString());
}

}  // namespace StiktoApp::CommandLineHelp
