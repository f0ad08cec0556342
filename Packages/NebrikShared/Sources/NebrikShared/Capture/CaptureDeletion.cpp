#include "NebrikShared/Capture/CaptureDeletion.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QDebug>
#include <QFileInfo>

namespace NebrikShared::CaptureDeletion {

bool isConfirmationSuppressed(Platform::UserDefaults& defaults)
{
    return defaults.boolValue(suppressionKey);
}

QString confirmationTitle(const QStringList& paths)
{
    if (paths.size() == 1)
        return L(QStringLiteral("delete.confirm.title.one"), QFileInfo(paths.first()).fileName());
    return L(QStringLiteral("delete.confirm.title.many"), int(paths.size()));
}

void trashWithoutAsking(const QStringList& paths, const Services& services, std::function<void(bool)> completion)
{
    if (paths.isEmpty()) {
        completion(false);
        return;
    }
    QStringList stayed;
    for (const QString& path : paths) {
        QString error;
        if (!services.moveToTrash(path, &error)) {
            qCWarning(lcShared).noquote() << QStringLiteral("stikto: %1 could not be moved to the Trash: %2")
                                                 .arg(path, error.isEmpty() ? QStringLiteral("unknown error") : error);
            stayed.append(QFileInfo(path).fileName());
        }
    }
    if (!stayed.isEmpty()) {
        if (services.alert)
            services.alert(L(QStringLiteral("delete.failed"), stayed.join(QStringLiteral(", "))));
        completion(false);
        return;
    }
    completion(true);
}

void trash(const QStringList& paths, Platform::UserDefaults& defaults, const Services& services,
           std::function<void(bool)> completion)
{
    if (paths.isEmpty()) {
        completion(false);
        return;
    }
    if (isConfirmationSuppressed(defaults)) {
        trashWithoutAsking(paths, services, std::move(completion));
        return;
    }
    services.confirm(confirmationTitle(paths), L(QStringLiteral("delete.confirm.body")),
                     [paths, &defaults, services, completion = std::move(completion)](Answer answer) {
                         if (answer.dontAskAgain)
                             defaults.set(suppressionKey, true);
                         if (answer.trash)
                             trashWithoutAsking(paths, services, completion);
                         else
                             completion(false);
                     });
}

}  // namespace NebrikShared::CaptureDeletion
