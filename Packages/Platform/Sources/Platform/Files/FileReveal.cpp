#include "Platform/Files/FileReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace Platform::FileReveal {

namespace {

bool isUsablePath(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0));
}

}  // namespace

bool reveal(const QString& path, const QDBusConnection& bus)
{
    if (!isUsablePath(path))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QDir::cleanPath(path)).toString(QUrl::FullyEncoded)} << QString();
    // A file manager that is started by the call may take a few seconds to answer.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 25000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* done) {
        if (done->isError())
            openContainingFolder(path);
        done->deleteLater();
    });
    return true;
}

bool openContainingFolder(const QString& path)
{
    if (!isUsablePath(path))
        return false;
    const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    // Only a folder is handed to the desktop: when the path names something
    // inside a file, that file would otherwise be opened.
    if (!QFileInfo(folder).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace Platform::FileReveal
