#include "NebrikShared/Shared/System/FinderReveal.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Files/FileReveal.h"
#include "Platform/Files/StandardFolders.h"

#include <QDBusConnection>
#include <QDir>

#include <QDesktopServices>
#include <QUrl>

namespace NebrikShared::FinderReveal {

void open(const QString& path)
{
    SecurityScopedFileAccess::withAccess({path}, [](const QList<SecurityScopedFileAccess::Access>& accesses) {
        if (!accesses.isEmpty() && accesses.first().url.isLocalFile())
            QDesktopServices::openUrl(accesses.first().url);
    });
}

void select(const QString& path, TellFolder tellFolder)
{
    select(QStringList{path}, std::move(tellFolder));
}

void select(const QStringList& paths, TellFolder tellFolder)
{
    if (paths.isEmpty())
        return;
    SecurityScopedFileAccess::withAccess(paths, [tellFolder = std::move(tellFolder)](
                                                    const QList<SecurityScopedFileAccess::Access>& accesses) {
        for (const auto& access : accesses)
            if (access.url.isLocalFile())
                Platform::FileReveal::reveal(access.url.toLocalFile(), QDBusConnection::sessionBus(), tellFolder);
    });
}

QString notShownText(const QString& folder)
{
    return L(QStringLiteral("reveal.noFileManager"), Platform::StandardFolders::shownPath(folder));
}

}  // namespace NebrikShared::FinderReveal
