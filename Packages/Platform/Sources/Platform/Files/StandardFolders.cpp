#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::StandardFolders {

namespace {
QString fromEnv(const char* variable, const QString& fallbackUnderHome)
{
    // XDG treats a relative base directory as invalid: ignore it.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + "/" + fallbackUnderHome);
}

QString created(const QString& path)
{
    ensurePrivateFolder(path);
    return path;
}
}  // namespace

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
    return created(dataHome() + "/" + name);
}
QString caches(const QString& bundleIdentifier)
{
    return created(cacheHome() + "/" + bundleIdentifier);
}
QString logs(const QString& bundleIdentifier)
{
    return created(stateHome() + "/" + bundleIdentifier + "/Logs");
}
QString configuration(const QString& bundleIdentifier)
{
    return created(configHome() + "/" + bundleIdentifier);
}

QString temporary(const QString& bundleIdentifier)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return created(runtime + "/" + bundleIdentifier);
    // The shared temporary folder is writable by everyone, so a folder of this
    // name may have been planted by another user (or be a symbolic link). Use it
    // only when it is a real folder of ours, tightened to 0700; otherwise make a
    // fresh one with an unpredictable name.
    static std::mutex lock;
    static QString fallback;
    std::lock_guard guard(lock);
    const QString path = QDir::tempPath() + "/" + bundleIdentifier + "-" + QString::number(getuid());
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
    if (::mkdir(native.constData(), 0700) != 0 && !QFileInfo(clean).isDir())
        return false;
    return QFileInfo(clean).isDir();
}

}  // namespace Platform::StandardFolders
