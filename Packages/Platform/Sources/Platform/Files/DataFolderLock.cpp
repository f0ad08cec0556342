#include "Platform/Files/DataFolderLock.h"

#include "Platform/Files/StandardFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>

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

namespace {

// QLockFile keeps the errno of a failed write to itself: a lock file that could
// not be made or filled is told apart from a full file system here.
QString cannotWriteReason(const QString& folder, int fallbackErrno)
{
    QString existing = folder;
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing)
            break;
        existing = up;
    }
    struct statvfs space = {};
    if (::statvfs(QFile::encodeName(existing).constData(), &space) == 0) {
        if (space.f_flag & ST_RDONLY)
            return QString::fromLocal8Bit(std::strerror(EROFS));
        if (space.f_bavail == 0 || (space.f_files > 0 && space.f_favail == 0))
            return QString::fromLocal8Bit(std::strerror(ENOSPC));
    }
    return QString::fromLocal8Bit(std::strerror(fallbackErrno));
}

}  // namespace

bool DataFolderLock::tryLock()
{
    if (isLocked())
        return true;
    m_failure = Failure::none;
    m_failureReason.clear();
    if (m_folder.isEmpty()) {
        m_failure = Failure::cannotWrite;
        m_failureReason = QStringLiteral("there is no data folder");
        return false;
    }
    errno = 0;
    if (!StandardFolders::ensureOwnFolder(m_folder)) {
        const int error = errno;
        m_failure = Failure::cannotWrite;
        m_failureReason = QFileInfo(m_folder).isDir() && error == 0
                              ? QStringLiteral("the folder belongs to another user")
                              : cannotWriteReason(m_folder, error != 0 ? error : EACCES);
        return false;
    }
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // QLockFile otherwise counts a lock older than 30 s as stale; where the file
    // system has no working file locks (a home on NFS) it would then take the
    // lock from an owner that is still running. Only a dead owner frees it.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        switch (m_lock->error()) {
        case QLockFile::LockFailedError: m_failure = Failure::heldByAnother; break;
        case QLockFile::PermissionError:
            m_failure = Failure::cannotWrite;
            m_failureReason = cannotWriteReason(m_folder, EACCES);
            break;
        case QLockFile::NoError:
        case QLockFile::UnknownError:
            m_failure = Failure::cannotWrite;
            m_failureReason = cannotWriteReason(m_folder, EIO);
            break;
        }
        return false;
    }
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
