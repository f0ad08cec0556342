#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::StandardFolders {

namespace {
QString fromEnv(const char* variable, const QString& fallbackUnderHome)
{
    // The base directory specification says relative paths are invalid and ignored.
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

QString dataHome() { return fromEnv("XDG_DATA_HOME", ".local/share"); }
QString configHome() { return fromEnv("XDG_CONFIG_HOME", ".config"); }
QString cacheHome() { return fromEnv("XDG_CACHE_HOME", ".cache"); }
QString stateHome() { return fromEnv("XDG_STATE_HOME", ".local/state"); }

QString applicationSupport(const QString& name) { return created(dataHome() + "/" + name); }
QString caches(const QString& bundleIdentifier) { return created(cacheHome() + "/" + bundleIdentifier); }
QString logs(const QString& bundleIdentifier) { return created(stateHome() + "/" + bundleIdentifier + "/Logs"); }
QString configuration(const QString& bundleIdentifier) { return created(configHome() + "/" + bundleIdentifier); }

QString temporary(const QString& bundleIdentifier)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return created(runtime + "/" + bundleIdentifier);
    return created(QDir::tempPath() + "/" + bundleIdentifier + "-" + QString::number(getuid()));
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
