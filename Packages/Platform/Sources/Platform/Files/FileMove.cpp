#include "Platform/Files/FileMove.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform::FileMove {

namespace {

constexpr int kMaximumNumber = 10000;

QString systemError(const char* step, int error)
{
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Renames without replacing: 0 on success, else errno. Falls back to a hard
// link and an unlink where the file system has no RENAME_NOREPLACE.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

bool copyInto(int from, int to, QString* error)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *error = systemError("read", errno);
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                *error = systemError("write", errno);
                return false;
            }
            done += put;
        }
    }
}

void syncFolder(const QByteArray& folder)
{
    Descriptor directory{::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.fd >= 0)
        ::fsync(directory.fd);
}

}  // namespace

QString numberedName(const QString& name, int n)
{
    if (n <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + QStringLiteral(" (%1)").arg(n);
    return name.left(dot) + QStringLiteral(" (%1)").arg(n) + name.mid(dot);
}

mode_t documentMode()
{
    // The umask is read where the kernel shows it, so no other thread sees it
    // changed; older kernels lack the line and get the brief swap.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mode_t(0666 & ~mask);
}

Result moveWithoutReplacing(const QString& source, const QString& folder, const QString& name, mode_t mode)
{
    Result result;
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String("..")) {
        result.error = QStringLiteral("invalid file name");
        return result;
    }
    const QByteArray from = QFile::encodeName(source);
    const QByteArray folderPath = QFile::encodeName(folder);
    Descriptor input{::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (input.fd < 0) {
        result.error = systemError("open", errno);
        return result;
    }
    struct stat sourceInfo {};
    struct stat folderInfo {};
    if (::fstat(input.fd, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
        result.error = QStringLiteral("not a regular file");
        return result;
    }
    if (::stat(folderPath.constData(), &folderInfo) != 0) {
        result.error = systemError("folder", errno);
        return result;
    }

    // What gets renamed into place: the source itself on the same file system,
    // else an exclusive copy beside its final name.
    QByteArray staged = from;
    bool stagedIsCopy = false;
    if (sourceInfo.st_dev != folderInfo.st_dev) {
        staged = folderPath + "/." + QFile::encodeName(name) + ".XXXXXX";
        Descriptor output{::mkostemp(staged.data(), O_CLOEXEC)};
        if (output.fd < 0) {
            result.error = systemError("create temporary file", errno);
            return result;
        }
        stagedIsCopy = true;
        QString error;
        bool ok = copyInto(input.fd, output.fd, &error);
        if (ok && ::fchmod(output.fd, mode) != 0)
            ok = false, error = systemError("set mode", errno);
        if (ok && ::fsync(output.fd) != 0)
            ok = false, error = systemError("sync", errno);
        if (!ok) {
            ::unlink(staged.constData());
            result.error = error;
            return result;
        }
    } else {
        if (::fchmod(input.fd, mode) != 0 || ::fsync(input.fd) != 0) {
            result.error = systemError("sync", errno);
            return result;
        }
    }

    for (int n = 1; n <= kMaximumNumber; ++n) {
        const QString candidate = numberedName(name, n);
        const QByteArray target = folderPath + '/' + QFile::encodeName(candidate);
        const int error = renameNoReplace(staged, target);
        if (error == EEXIST)
            continue;
        if (error != 0) {
            if (stagedIsCopy)
                ::unlink(staged.constData());
            result.error = systemError("rename", error);
            return result;
        }
        syncFolder(folderPath);
        if (stagedIsCopy)
            ::unlink(from.constData());
        result.path = QFileInfo(folder + u'/' + candidate).absoluteFilePath();
        return result;
    }
    if (stagedIsCopy)
        ::unlink(staged.constData());
    result.error = QStringLiteral("no free file name");
    return result;
}

}  // namespace Platform::FileMove
