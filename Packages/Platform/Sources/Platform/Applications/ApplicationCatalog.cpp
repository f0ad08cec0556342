#include "Platform/Applications/ApplicationCatalog.h"

#include "Platform/Bundle/MainBundle.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Session.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <algorithm>
#include <unistd.h>

namespace Platform {

namespace ApplicationMatching {

namespace {

// Programs that run another program named by their first non-option argument.
bool isInterpreter(const QString& name)
{
    static const QSet<QString> names = {
        QStringLiteral("sh"),   QStringLiteral("bash"),   QStringLiteral("dash"), QStringLiteral("zsh"),
        QStringLiteral("env"),  QStringLiteral("python"), QStringLiteral("perl"), QStringLiteral("ruby"),
        QStringLiteral("node"), QStringLiteral("java"),   QStringLiteral("mono"), QStringLiteral("gjs"),
        QStringLiteral("wine"), QStringLiteral("exec"),
    };
    if (names.contains(name))
        return true;
    // python3, python3.11, perl5.36 ...
    return name.startsWith(QLatin1String("python")) || name.startsWith(QLatin1String("perl"));
}

QString fileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// The first argument after `start` that is neither an option nor a VAR=value.
QString scriptArgument(const QStringList& args, qsizetype start)
{
    for (qsizetype i = start; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg.isEmpty() || arg.startsWith(u'-') || (arg.contains(u'=') && !arg.contains(u'/')))
            continue;
        return fileName(arg);
    }
    return {};
}

void appendUnique(QStringList& list, const QString& value)
{
    if (!value.isEmpty() && !list.contains(value))
        list << value;
}

}  // namespace

QStringList programKeys(const DesktopEntry& entry)
{
    QStringList keys;
    const QStringList args = DesktopEntry::execArguments(entry.exec);
    if (!args.isEmpty()) {
        const QString program = fileName(args.first());
        if (isInterpreter(program))
            appendUnique(keys, scriptArgument(args, 1));
        else
            appendUnique(keys, program);
    }
    if (!entry.tryExec.isEmpty()) {
        const QString tryExec = fileName(entry.tryExec);
        if (!isInterpreter(tryExec))
            appendUnique(keys, tryExec);
    }
    return keys;
}

QStringList processKeys(const RunningProcess& process)
{
    QStringList keys;
    const QString argv0 = process.arguments.isEmpty() ? QString() : fileName(process.arguments.first());
    if (isInterpreter(process.executableName) || isInterpreter(argv0)) {
        appendUnique(keys, scriptArgument(process.arguments, 1));
        return keys;
    }
    appendUnique(keys, process.executableName);
    appendUnique(keys, argv0);
    return keys;
}

bool matches(const DesktopEntry& entry, const RunningProcess& process)
{
    if (process.desktopFileId && !entry.id.isEmpty() && *process.desktopFileId == entry.id)
        return true;
    const QStringList programs = programKeys(entry);
    if (programs.isEmpty())
        return false;
    const QStringList names = processKeys(process);
    return std::any_of(names.begin(), names.end(), [&](const QString& name) { return programs.contains(name); });
}

bool matchesWindowClass(const DesktopEntry& entry, const QString& instance, const QString& windowClass)
{
    const auto same = [](const QString& a, const QString& b) {
        return !a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    };
    if (!entry.startupWMClass.isEmpty())
        return same(entry.startupWMClass, windowClass) || same(entry.startupWMClass, instance);
    if (same(entry.id, windowClass) || same(entry.id, instance))
        return true;
    for (const QString& program : programKeys(entry))
        if (same(program, instance) || same(program, windowClass))
            return true;
    return false;
}

}  // namespace ApplicationMatching

namespace {

QString ownIdentifier()
{
    return MainBundle::identifier().value_or(QString());
}

// Every installed desktop file, the first of each id in precedence order.
QList<DesktopEntry> installedEntries()
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString& folder : applicationFolders()) {
        if (!QFileInfo(folder).isDir())
            continue;
        const QString prefix = QDir::cleanPath(folder) + u'/';
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            paths << it.next();
        paths.sort();  // a deterministic order within one folder
        for (const QString& path : paths) {
            QString id = QDir::cleanPath(path).mid(prefix.size());
            id.replace(u'/', u'-');
            id.chop(int(sizeof(".desktop") - 1));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (auto entry = DesktopEntry::read(path, id))
                entries << *entry;
        }
    }
    return entries;
}

// This user's processes other than the program itself.
QList<RunningProcess> userProcesses()
{
    QList<RunningProcess> processes = RunningProcesses::list();
    const qint64 self = ::getpid();
    processes.removeIf([self](const RunningProcess& p) { return p.processIdentifier == self; });
    return processes;
}

DesktopApplication toRunning(const DesktopEntry& entry)
{
    return {entry.id, entry.displayName(), entry.path, entry.icon};
}

bool isListed(const DesktopEntry& entry)
{
    return entry.isApplication() && !entry.hidden && !entry.noDisplay && entry.id != ownIdentifier();
}

// --- X11 -------------------------------------------------------------------

struct ActiveWindow {
    std::optional<quint32> pid;
    QString instance;
    QString windowClass;
};

std::optional<ActiveWindow> activeWindow()
{
    xcb_connection_t* connection = X11Session::connection();
    const auto window =
        X11::readWindow(connection, X11Session::rootWindow(), X11::atom(connection, "_NET_ACTIVE_WINDOW"));
    if (!window || *window == 0)
        return std::nullopt;
    ActiveWindow active;
    active.pid = X11::readCardinal(connection, *window, X11::atom(connection, "_NET_WM_PID"));
    // WM_CLASS: the instance name, then the class name.
    const QStringList names = X11::readTextList(connection, *window, X11::atom(connection, "WM_CLASS"));
    active.instance = names.value(0);
    active.windowClass = names.value(1);
    return active;
}

class SystemApplicationCatalog final : public ApplicationCatalog {
public:
    QList<DesktopApplication> runningApplications() const override
    {
        const QList<RunningProcess> processes = userProcesses();
        QList<DesktopApplication> running;
        for (const DesktopEntry& entry : installedEntries()) {
            if (!isListed(entry))
                continue;
            const bool isRunning = std::any_of(processes.begin(), processes.end(), [&](const RunningProcess& process) {
                return ApplicationMatching::matches(entry, process);
            });
            if (isRunning)
                running << toRunning(entry);
        }
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(running.begin(), running.end(), [&](const DesktopApplication& a, const DesktopApplication& b) {
            return collator.compare(a.name.value_or(a.desktopId), b.name.value_or(b.desktopId)) < 0;
        });
        return running;
    }

    std::optional<DesktopApplication> frontmostApplication() const override
    {
        const std::optional<ActiveWindow> window = activeWindow();
        if (!window)
            return std::nullopt;
        if (window->pid && qint64(*window->pid) == qint64(::getpid()))
            return DesktopApplication{ownIdentifier(), QGuiApplication::applicationDisplayName(), {}, {}};

        const QList<DesktopEntry> entries = installedEntries();
        const auto byClass = [&](const DesktopEntry& entry) {
            return ApplicationMatching::matchesWindowClass(entry, window->instance, window->windowClass);
        };
        if (window->pid) {
            if (const auto process = RunningProcesses::read(qint64(*window->pid))) {
                QList<DesktopEntry> candidates;
                for (const DesktopEntry& entry : entries)
                    if (entry.isApplication() && !entry.hidden && ApplicationMatching::matches(entry, *process))
                        candidates << entry;
                // Several desktop files may start the same program: the window's class decides.
                for (const DesktopEntry& entry : candidates)
                    if (byClass(entry))
                        return toRunning(entry);
                if (!candidates.isEmpty())
                    return toRunning(candidates.first());
            }
        }
        for (const DesktopEntry& entry : entries)
            if (entry.isApplication() && !entry.hidden && byClass(entry))
                return toRunning(entry);
        return std::nullopt;
    }

    std::optional<QString> desktopFilePath(const QString& desktopId) const override
    {
        if (desktopId.isEmpty() || desktopId.contains(u'/'))
            return std::nullopt;
        for (const QString& folder : applicationFolders()) {
            const QString direct = folder + u'/' + desktopId + QStringLiteral(".desktop");
            if (QFileInfo(direct).isFile())
                return direct;
            // "kde-foo" may live in the subfolder kde/ as foo.desktop.
            if (!desktopId.contains(u'-') || !QFileInfo(folder).isDir())
                continue;
            const QString prefix = QDir::cleanPath(folder) + u'/';
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext()) {
                const QString path = it.next();
                QString id = QDir::cleanPath(path).mid(prefix.size());
                id.replace(u'/', u'-');
                id.chop(int(sizeof(".desktop") - 1));
                if (id == desktopId)
                    return path;
            }
        }
        return std::nullopt;
    }
};

}  // namespace

ApplicationCatalog& ApplicationCatalog::system()
{
    static SystemApplicationCatalog catalog;
    return catalog;
}

}  // namespace Platform
