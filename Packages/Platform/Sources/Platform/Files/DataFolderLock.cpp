#include "Platform/Files/DataFolderLock.h"

#include "Platform/Files/StandardFolders.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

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

// A folder that could not be made leaves no errno of its own behind in every
// case: a full file system is told apart here.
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

// What QLockFile writes: pid, program, host, machine and boot, a line each.
QByteArray holderLines()
{
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QLatin1String replaced(" (deleted)");
    if (program.endsWith(replaced))
        program.chop(replaced.size());
    return QByteArray::number(qint64(::getpid())) + '\n' + QFile::encodeName(QFileInfo(program).fileName()) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
           '\n';
}

// Tells who holds the lock in place of what the file said before (a dead
// owner's pid). Where it cannot (a full disk), the file names nobody: the
// lock is held all the same. An old name is written over in place, which a
// full disk still allows where it would not give a new block.
void tellHolder(int fd)
{
    const QByteArray lines = holderLines();
    qsizetype written = 0;
    while (written < lines.size()) {
        const ssize_t n =
            ::pwrite(fd, lines.constData() + written, std::size_t(lines.size() - written), off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    // Shortening needs no room: a file cut short names nobody.
    [[maybe_unused]] const int cut = ::ftruncate(fd, written == lines.size() ? off_t(written) : 0);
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
    const auto cannotWrite = [this](int error) {
        m_failure = Failure::cannotWrite;
        m_failureReason = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    // The file of an owner gone is opened as it is: nothing is made or removed
    // to take its lock over. A link or anything else in its place is no lock.
    const QByteArray path = QFile::encodeName(lockFilePath());
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return cannotWrite(errno);
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        m_failure = Failure::cannotWrite;
        m_failureReason = QStringLiteral("%1 is not a lock file").arg(fileName);
        return false;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_failure = Failure::heldByAnother;
            return false;
        }
        // No working locks here (ENOLCK): no copy may write as though it held one.
        return cannotWrite(error);
    }
    if ((info.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    tellHolder(fd);
    m_descriptor = fd;
    return true;
}

void DataFolderLock::unlock()
{
    // Closing lets go of the lock. The file stays: a copy that opened it
    // meanwhile must find the same file locked, not a second one.
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}

std::optional<DataFolderLock::Holder> DataFolderLock::holder() const
{
    const int fd =
        ::open(QFile::encodeName(lockFilePath()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A few lines; more than that is no lock file of ours.
    char buffer[4096];
    ssize_t read;
    do {
        read = ::pread(fd, buffer, sizeof buffer, 0);
    } while (read < 0 && errno == EINTR);
    ::close(fd);
    if (read <= 0)
        return std::nullopt;
    const QList<QByteArray> lines = QByteArray(buffer, read).split('\n');
    bool ok = false;
    Holder holder;
    holder.pid = lines.value(0).toLongLong(&ok);
    if (!ok || holder.pid <= 0)
        return std::nullopt;
    holder.application = QString::fromUtf8(lines.value(1));
    holder.hostName = QString::fromUtf8(lines.value(2));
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
