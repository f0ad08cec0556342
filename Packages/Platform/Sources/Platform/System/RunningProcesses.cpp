#include "Platform/System/RunningProcesses.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::RunningProcesses {

namespace {

QByteArray procPath(qint64 pid, const char* entry)
{
    return "/proc/" + QByteArray::number(pid) + "/" + entry;
}

QByteArray readAll(const QByteArray& path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString baseName(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return QFile::decodeName(slash < 0 ? path : path.mid(slash + 1));
}

std::optional<QString> executableName(qint64 pid)
{
    char target[4096];
    const ssize_t n = ::readlink(procPath(pid, "exe").constData(), target, sizeof target - 1);
    if (n > 0) {
        QByteArray path(target, n);
        if (path.endsWith(" (deleted)"))
            path.chop(10);
        return baseName(path);
    }
    // Without access to the executable link, the first argument names it.
    const QByteArray cmdline = readAll(procPath(pid, "cmdline"));
    const QByteArray first = cmdline.left(cmdline.indexOf('\0'));
    if (first.isEmpty())
        return std::nullopt;  // a kernel thread or a process that is gone
    return baseName(first);
}

// GIO (and launchers following it) put the desktop file and the launched
// process id in the environment; children inherit both, so the id only counts
// for the process it names.
std::optional<QString> desktopFileId(qint64 pid)
{
    QByteArray file;
    QByteArray launchedPid;
    const QByteArray environ = readAll(procPath(pid, "environ"));
    for (const QByteArray& entry : environ.split('\0')) {
        if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
            file = entry.mid(26);
        else if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            launchedPid = entry.mid(30);
    }
    if (file.isEmpty() || launchedPid != QByteArray::number(pid))
        return std::nullopt;
    QString id = baseName(file);
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

}  // namespace

std::optional<RunningProcess> read(qint64 pid)
{
    std::optional<QString> name = executableName(pid);
    if (!name)
        return std::nullopt;
    QStringList arguments;
    for (const QByteArray& argument : readAll(procPath(pid, "cmdline")).split('\0'))
        if (!argument.isEmpty())
            arguments.append(QFile::decodeName(argument));
    return RunningProcess{pid, desktopFileId(pid), std::move(*name), std::move(arguments)};
}

QList<RunningProcess> list()
{
    QList<qint64> pids;
    const uid_t uid = ::getuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        struct stat st = {};
        if (::stat(procPath(pid, "").constData(), &st) != 0 || st.st_uid != uid)
            continue;
        pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    QList<RunningProcess> processes;
    for (qint64 pid : pids)
        if (std::optional<RunningProcess> process = read(pid))
            processes.append(std::move(*process));
    return processes;
}

}  // namespace Platform::RunningProcesses
