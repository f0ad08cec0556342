#include "Platform/Files/PrivateFile.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/FileFaults.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::PrivateFile {

namespace {

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why the opened file is not one to use; empty when it is.
QString refusal(int fd, Owner owner, struct stat* infoOut = nullptr)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return errorText();
    if (infoOut)
        *infoOut = info;
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (owner == Owner::thisUser && info.st_uid != ::geteuid())
        return QStringLiteral("owned by another user");
    return QString();
}

bool somethingAt(const QByteArray& path)
{
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0;
}

}  // namespace

ReadResult read(const QString& path, Links links, Owner owner, qint64 maxBytes)
{
    ReadResult result;
    if (const int fault = FileFaults::fault(FileFaults::Step::read, path); fault != 0) {
        result.status = ReadResult::Status::unreadable;
        result.reason = QString::fromLocal8Bit(std::strerror(fault));
        return result;
    }
    const QByteArray native = QFile::encodeName(path);
    const int fd = openRetrying(native, O_RDONLY | (links == Links::refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const int openError = errno;
        // A link refused is ELOOP even when it dangles; a followed one that
        // dangles leads to a file not yet made.
        if (openError == ENOENT)
            return result;
        result.status = ReadResult::Status::unreadable;
        result.reason =
            openError == ELOOP ? QStringLiteral("a symbolic link") : QString::fromLocal8Bit(std::strerror(openError));
        return result;
    }
    result.status = ReadResult::Status::unreadable;
    struct stat info = {};
    result.reason = refusal(fd, owner, &info);
    // A file that says it is too large is refused before a byte of it is read
    // (a sparse file of gigabytes costs nothing on disk).
    if (result.reason.isEmpty() && maxBytes >= 0 && info.st_size > maxBytes) {
        result.reason = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        result.tooLarge = true;
    }
    if (result.reason.isEmpty()) {
        QByteArray data;
        // Room for the whole file at once: growing as it comes would hold up to
        // twice its size while the bytes are copied over.
        if (maxBytes >= 0 && info.st_size > 0)
            data.reserve(qsizetype(info.st_size) + 1);
        char buffer[65536];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.reason = errorText();
                break;
            }
            if (n == 0) {
                result.status = ReadResult::Status::ok;
                result.data = data;
                break;
            }
            if (maxBytes >= 0 && data.size() + n > maxBytes) {
                result.reason = QStringLiteral("larger than %1 bytes").arg(maxBytes);
                result.tooLarge = true;
                break;
            }
            data.append(buffer, qsizetype(n));
        }
    }
    ::close(fd);
    return result;
}

LogFile openLog(const QString& path, const QString& rotatedPath, qint64 rotationThreshold)
{
    LogFile result;
    const QByteArray native = QFile::encodeName(path);
    constexpr int appending = O_WRONLY | O_APPEND | O_NOFOLLOW;
    // A FIFO without a reader fails here (ENXIO) instead of blocking; a link
    // fails with ELOOP.
    int fd = openRetrying(native, appending);
    bool misplaced = false;
    if (fd >= 0) {
        struct stat info = {};
        misplaced = !refusal(fd, Owner::thisUser, &info).isEmpty();
        if (misplaced) {
            ::close(fd);
            fd = -1;
        } else if (info.st_size > rotationThreshold && !rotatedPath.isEmpty()) {
            // The file checked is the file renamed: the folder is ours alone.
            ::fchmod(fd, 0600);
            const QByteArray rotated = QFile::encodeName(rotatedPath);
            ::unlink(rotated.constData());
            if (::rename(native.constData(), rotated.constData()) == 0) {
                ::close(fd);
                fd = -1;
            }
        }
    } else {
        const int openError = errno;
        misplaced = openError != ENOENT && somethingAt(native);
        if (!misplaced && openError != ENOENT) {
            result.error = QString::fromLocal8Bit(std::strerror(openError));
            return result;
        }
    }
    if (misplaced) {
        result.movedAside = AtomicFile::moveAside(path);
        if (result.movedAside.isEmpty()) {
            result.error = QStringLiteral("%1 is no regular file of this user and cannot be moved aside").arg(path);
            return result;
        }
    }
    if (fd < 0) {
        fd = openRetrying(native, appending | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            result.error = errorText();
            return result;
        }
    }
    // Older versions left the log readable by others; it holds paths and
    // environment values.
    ::fchmod(fd, 0600);
    // Writes to a regular file never block; later writes need no flag.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.fd = fd;
    return result;
}

bool writeAll(int fd, QByteArrayView data)
{
    const char* bytes = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, bytes, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        left -= n;
    }
    return true;
}

}  // namespace Platform::PrivateFile
