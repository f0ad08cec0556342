#include "Platform/Files/StandardFolders.h"

#include "Platform/Files/FileFaults.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::StandardFolders {

namespace {

// The folder, a link to one followed, for a descriptor's work; -1 when it cannot be opened.
int openFolder(const QString& path)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

QString fromEnv(const char* variable, const QString& fallbackUnderHome)
{
    // XDG treats a relative base directory as invalid: ignore it.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    const QString base = home();
    if (base.isEmpty())
        return QString();
    return QDir::cleanPath(base + "/" + fallbackUnderHome);
}

// A folder of the program's own below a base folder; empty when there is no
// base or the folder is refused.
QString own(const QString& base, const QString& name)
{
    if (base.isEmpty() || name.isEmpty())
        return QString();
    const QString path = base + "/" + name;
    return ensureOwnFolder(path) ? path : QString();
}
}  // namespace

QString home()
{
    // Qt's home path falls back to the root folder when HOME is unset.
    QString value = QDir::cleanPath(qEnvironmentVariable("HOME"));
    if (value.isEmpty() || !QDir::isAbsolutePath(value) || value == QLatin1String("/"))
        return QString();
    return value;
}

QString shownPath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString folder = home();
    if (!folder.isEmpty() && absolute.startsWith(folder + u'/'))
        return QStringLiteral("~") + absolute.mid(folder.size());
    return absolute;
}

QString dataHome()
{
    return fromEnv("XDG_DATA_HOME", ".local/share");
}
QString configHome()
{
    return fromEnv("XDG_CONFIG_HOME", ".config");
}
QString cacheHome()
{
    return fromEnv("XDG_CACHE_HOME", ".cache");
}
QString stateHome()
{
    return fromEnv("XDG_STATE_HOME", ".local/state");
}

QString applicationSupport(const QString& name)
{
    return own(dataHome(), name);
}
QString caches(const QString& bundleIdentifier)
{
    return own(cacheHome(), bundleIdentifier);
}
QString logs(const QString& bundleIdentifier)
{
    return own(own(stateHome(), bundleIdentifier), QStringLiteral("Logs"));
}
QString configuration(const QString& bundleIdentifier)
{
    return own(configHome(), bundleIdentifier);
}

QString temporary(const QString& bundleIdentifier)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        if (QString folder = own(runtime, bundleIdentifier); !folder.isEmpty())
            return folder;
    // The shared temporary folder is writable by everyone, so a folder of this
    // name may have been planted by another user (or be a symbolic link). Use it
    // only when it is a real folder of ours, tightened to 0700; otherwise make a
    // fresh one with an unpredictable name.
    static std::mutex lock;
    static QString fallback;
    std::lock_guard guard(lock);
    QString path = QDir::tempPath() + "/" + bundleIdentifier + "-" + QString::number(getuid());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st = {};
        if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
            if ((st.st_mode & 077) != 0)
                ::chmod(native.constData(), 0700);
            return path;
        }
    }
    if (fallback.isEmpty() || !QFileInfo(fallback).isDir()) {
        QByteArray pattern = native + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            fallback = QFile::decodeName(pattern);
    }
    return fallback;
}

bool ensurePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QFileInfo info(clean);
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    if (parent != clean && !QFileInfo(parent).isDir() && !ensurePrivateFolder(parent))
        return false;
    const QByteArray native = QFile::encodeName(clean);
    if (FileFaults::fault(FileFaults::Step::makeFolder, clean) != 0)
        return false;
    if (::mkdir(native.constData(), 0700) != 0)
        return QFileInfo(clean).isDir();
    // Made here: the parent's new entry is synced before anything is written inside.
    return syncFolder(parent) && QFileInfo(clean).isDir();
}

bool syncFolder(const QString& path)
{
    int error = FileFaults::fault(FileFaults::Step::sync, path);
    if (error == 0) {
        const int fd = openFolder(path);
        if (fd < 0)
            return false;
        error = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
    }
    // A file system whose folders have no sync at all (shared folders of
    // virtual machines answer EINVAL) keeps their entries as well as it can:
    // as careful stores do, that is no failure. A folder only: a file that
    // cannot be synced still fails its write.
    if (error == 0 || error == EINVAL || error == ENOTSUP || error == ENOSYS)
        return true;
    errno = error;
    return false;
}

bool ensureOwnFolder(const QString& path)
{
    if (!ensurePrivateFolder(path))
        return false;
    // Looked at and tightened through one descriptor, so that the folder checked
    // is the folder changed. A link is followed: a folder kept elsewhere by its
    // owner is still the program's own.
    const int fd = openFolder(path);
    if (fd < 0)
        return false;
    struct stat info = {};
    bool usable = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (usable && (info.st_mode & 077) != 0)
        usable = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return usable;
}

}  // namespace Platform::StandardFolders
