#include "Platform/Files/AtomicFile.h"

#include "Platform/Files/FileFaults.h"
#include "Platform/Files/StandardFolders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::AtomicFile {

namespace {

QString systemError(const char* step)
{
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// QSaveFile writes through a link to its target, so the replacing form writes
// its own temporary file and renames it over the path: rename(2) replaces a
// link itself.
bool writeReplacing(const QString& path, const QByteArray& data, QString* errorOut, Durability durability)
{
    const QFileInfo info(path);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errorOut)
            *errorOut = systemError("create temporary file");
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0;
    const char* step = "set mode";
    if (ok && FileFaults::fault(FileFaults::Step::write, path) != 0) {
        ok = false;
        step = "write";
    }
    for (qsizetype written = 0; ok && written < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + written, std::size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        step = "write";
        if (ok)
            written += n;
    }
    if (ok && durability == Durability::synced &&
        (FileFaults::fault(FileFaults::Step::sync, path) != 0 || ::fsync(fd) != 0)) {
        ok = false;
        step = "sync";
    }
    const int closeFault = ok ? FileFaults::fault(FileFaults::Step::close, path) : 0;
    if ((::close(fd) != 0 || closeFault != 0) && ok) {
        if (closeFault != 0)
            errno = closeFault;
        ok = false;
        step = "close";
    }
    if (ok && (FileFaults::fault(FileFaults::Step::rename, path) != 0 ||
               ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)) {
        ok = false;
        step = "rename";
    }
    if (!ok) {
        if (errorOut)
            *errorOut = systemError(step);
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        return false;
    }
    // The rename is an entry of the folder: until the folder is synced too, a
    // power loss may bring back the old file, or none.
    if (durability == Durability::synced && !StandardFolders::syncFolder(info.absolutePath())) {
        if (errorOut)
            *errorOut = systemError("sync folder");
        return false;
    }
    return true;
}

bool writeFollowing(const QString& path, const QByteArray& data, QString* errorOut)
{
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
    // The new entry, in the folder of the file the link leads to.
    if (!StandardFolders::syncFolder(QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath())) {
        if (errorOut)
            *errorOut = systemError("sync folder");
        return false;
    }
    return true;
}

bool exists(const QByteArray& native)
{
    struct stat info = {};
    return ::lstat(native.constData(), &info) == 0;
}

}  // namespace

bool write(const QString& path, const QByteArray& data, QString* errorOut, Links links, Durability durability)
{
    const QFileInfo info(path);
    if (!StandardFolders::ensurePrivateFolder(info.absolutePath())) {
        if (errorOut)
            *errorOut = QStringLiteral("cannot create folder %1").arg(StandardFolders::shownPath(info.absolutePath()));
        return false;
    }
    return links == Links::replace ? writeReplacing(path, data, errorOut, durability)
                                   : writeFollowing(path, data, errorOut);
}

bool saysNoRoom(const QString& reason)
{
    for (const int code : {ENOSPC, EDQUOT})
        if (reason.contains(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive))
            return true;
    return false;
}

QString moveAside(const QString& path)
{
    return moveAside(path, QStringLiteral("corrupt"));
}

namespace {

QString freeAsideName(const QString& path, const QString& label)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + "." + label + "-" + stamp;
    QString target = base;
    for (int n = 2; exists(QFile::encodeName(target)); ++n)
        target = base + "-" + QString::number(n);
    return target;
}

}  // namespace

QString moveAside(const QString& path, const QString& label)
{
    const QByteArray source = QFile::encodeName(path);
    if (path.isEmpty() || label.isEmpty() || label.contains(u'/') || !exists(source))
        return QString();
    const QString target = freeAsideName(path, label);
    // rename(2) moves the entry itself, whatever it is, and never copies.
    if (FileFaults::fault(FileFaults::Step::rename, path) != 0)
        return QString();
    return ::rename(source.constData(), QFile::encodeName(target).constData()) == 0 ? target : QString();
}

QString keepCopy(const QString& path)
{
    const QByteArray source = QFile::encodeName(path);
    struct stat status {};
    if (path.isEmpty() || ::lstat(source.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QString();
    const QString target = freeAsideName(path, QStringLiteral("corrupt"));
    if (::link(source.constData(), QFile::encodeName(target).constData()) == 0)
        return target;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QString();
    return write(target, data) ? target : QString();
}

}  // namespace Platform::AtomicFile
