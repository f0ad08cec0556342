#include "NebrikShared/Shared/System/FinderReveal.h"

#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Files/FileReveal.h"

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

void select(const QString& path)
{
    select(QStringList{path});
}

void select(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    SecurityScopedFileAccess::withAccess(paths, [](const QList<SecurityScopedFileAccess::Access>& accesses) {
        for (const auto& access : accesses)
            if (access.url.isLocalFile())
                Platform::FileReveal::reveal(access.url.toLocalFile());
    });
}

}  // namespace NebrikShared::FinderReveal
