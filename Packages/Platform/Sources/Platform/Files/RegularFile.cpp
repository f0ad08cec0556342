#include "Platform/Files/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Platform::RegularFile {

namespace {

#ifndef TRACEFS_MAGIC
#define TRACEFS_MAGIC 0x74726163
#endif
#ifndef BPF_FS_MAGIC
#define BPF_FS_MAGIC 0xcafe4a11
#endif

bool isPseudoFileSystem(const struct statfs& info)
{
    switch (static_cast<unsigned long>(info.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC: return true;
    default: return false;
    }
}

bool isPseudoFileSystem(int fd)
{
    struct statfs info {};
    return ::fstatfs(fd, &info) != 0 || isPseudoFileSystem(info);
}

int openChecked(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return -1;
    const QByteArray native = QFile::encodeName(path);
    struct stat before {};
    // Look before opening: a device node is never opened, not even briefly.
    if (::stat(native.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return -1;
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat after {};
    // The file opened must be the one looked at.
    if (::fstat(fd, &after) != 0 || !S_ISREG(after.st_mode) || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino || isPseudoFileSystem(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Handle::~Handle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Handle& Handle::operator=(Handle&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int Handle::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

qint64 Handle::size() const
{
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return -1;
    return qint64(info.st_size);
}

QString Handle::procPath() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

bool isRegularFile(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    struct statfs fs {};
    return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::statfs(native.constData(), &fs) == 0 &&
           !isPseudoFileSystem(fs);
}

QString refusalReason(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return QStringLiteral("no usable path");
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return QString();
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("a socket");
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return QStringLiteral("no regular file");
    struct statfs fs {};
    if (::statfs(native.constData(), &fs) != 0 || isPseudoFileSystem(fs))
        return QStringLiteral("on a kernel pseudo file system");
    return QString();
}

std::optional<Handle> open(const QString& path)
{
    const int fd = openChecked(path);
    if (fd < 0)
        return std::nullopt;
    return Handle(fd);
}

std::optional<QByteArray> readPrefix(const QString& path, qint64 maxBytes)
{
    auto handle = open(path);
    if (!handle)
        return std::nullopt;
    QByteArray data;
    if (maxBytes < 1)
        return data;
    const qint64 size = handle->size();
    data.reserve(qsizetype(qBound<qint64>(0, size, maxBytes)));
    char buffer[65536];
    while (data.size() < maxBytes) {
        const qint64 wanted = qMin<qint64>(qint64(sizeof buffer), maxBytes - data.size());
        const ssize_t got = ::read(handle->fd(), buffer, size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        data.append(buffer, qsizetype(got));
    }
    return data;
}

}  // namespace Platform::RegularFile
