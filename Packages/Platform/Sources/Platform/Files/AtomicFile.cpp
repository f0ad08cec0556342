#include "Platform/Files/AtomicFile.h"

#include "Platform/Files/StandardFolders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Platform::AtomicFile {

bool write(const QString& path, const QByteArray& data, QString* errorOut)
{
    const QFileInfo info(path);
    if (!StandardFolders::ensurePrivateFolder(info.absolutePath())) {
        if (errorOut)
            *errorOut = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorOut)
            *errorOut = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QSaveFile buffers small writes and does not notice when pushing that buffer
    // out fails inside commit() (a full disk, the file-size limit): it would then
    // put a truncated file in place of the old one. Flush here and check.
    if (file.write(data) != data.size() || !file.flush()) {
        if (errorOut)
            *errorOut = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorOut)
            *errorOut = file.errorString();
        return false;
    }
    return true;
}

QString moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + ".corrupt-" + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + ".corrupt-" + stamp + "-" + QString::number(n);
    return QFile::rename(path, target) ? target : QString();
}

}  // namespace Platform::AtomicFile
