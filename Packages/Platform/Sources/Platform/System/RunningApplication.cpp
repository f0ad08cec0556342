#include "Platform/System/RunningApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace Platform {

QList<RunningApplication> RunningApplication::instancesOfExecutable(const QString& executableFileName)
{
    QList<RunningApplication> found;
    if (executableFileName.isEmpty())
        return found;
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
        RunningApplication app;
        app.localizedName = executableFileName;
        app.processIdentifier = pid;
        app.executablePath = target;
        found.append(app);
    }
    std::sort(found.begin(), found.end(), [](const RunningApplication& a, const RunningApplication& b) {
        return a.processIdentifier < b.processIdentifier;
    });
    return found;
}

}  // namespace Platform
