#include "Platform/Files/DataFolderLock.h"

#include "Platform/Files/StandardFolders.h"

#include <QFile>
#include <QLockFile>
#include <sys/stat.h>

namespace Platform {

DataFolderLock::DataFolderLock(QString folder) : m_folder(std::move(folder)) {}

DataFolderLock::~DataFolderLock()
{
    unlock();
}

QString DataFolderLock::lockFilePath() const
{
    return m_folder + u'/' + fileName;
}

bool DataFolderLock::tryLock()
{
    if (isLocked())
        return true;
    if (m_folder.isEmpty() || !StandardFolders::ensureOwnFolder(m_folder))
        return false;
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // QLockFile otherwise counts a lock older than 30 s as stale; where the file
    // system has no working file locks (a home on NFS) it would then take the
    // lock from an owner that is still running. Only a dead owner frees it.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        return false;
    ::chmod(QFile::encodeName(lockFilePath()).constData(), 0600);
    return true;
}

bool DataFolderLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

void DataFolderLock::unlock()
{
    if (isLocked())
        m_lock->unlock();
}

std::optional<DataFolderLock::Holder> DataFolderLock::holder() const
{
    QLockFile probe(lockFilePath());
    Holder holder;
    if (!probe.getLockInfo(&holder.pid, &holder.hostName, &holder.application))
        return std::nullopt;
    return holder;
}

QString DataFolderLock::holderDescription() const
{
    const auto found = holder();
    if (!found || found->pid <= 0)
        return QStringLiteral("another process");
    QString text = QStringLiteral("pid %1").arg(found->pid);
    if (!found->hostName.isEmpty())
        text += QStringLiteral(" on ") + found->hostName;
    return text;
}

}  // namespace Platform
