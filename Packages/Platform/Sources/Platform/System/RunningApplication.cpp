#include "Platform/System/RunningApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace Platform {

QList<RunningApplication> RunningApplication::instancesOfExecutable(const QString& executableFileName)
{
    QList<RunningApplication> found;
    if (executableFileName.isEmpty())
        return found;
    // Ordered by process id as they are found: /proc lists them in no set order.
    std::map<qint64, QString> byPid;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid <= 0)
            continue;
        // Only the owner may resolve a process's executable; others fail here.
        QString target = QFile::symLinkTarget(QStringLiteral("/proc/") + entry + QStringLiteral("/exe"));
        if (target.isEmpty())
            continue;
        // A replaced executable reads "<path> (deleted)".
        static const QString deleted = QStringLiteral(" (deleted)");
        if (target.endsWith(deleted))
            target.chop(deleted.size());
        if (QFileInfo(target).fileName() != executableFileName)
            continue;
        byPid.emplace(pid, target);
    }
    for (const auto& [pid, target] : byPid) {
        RunningApplication app;
        app.localizedName = executableFileName;
        app.processIdentifier = pid;
        app.executablePath = target;
        found.append(app);
    }
    return found;
}

}  // namespace Platform
