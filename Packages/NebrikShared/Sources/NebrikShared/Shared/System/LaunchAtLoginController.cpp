#include "NebrikShared/Shared/System/LaunchAtLoginController.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/NebrikLog.h"
#include "Platform/Applications/DesktopEntry.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"

#include <QFile>
#include <QFileInfo>

namespace NebrikShared::LaunchAtLoginController {

namespace {

QString bundleIdentifier()
{
    return Platform::MainBundle::identifier().value_or(BuildTarget::current().bundleIdentifier());
}

QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

QByteArray entryText(const QString& executable)
{
    QByteArray text = "[Desktop Entry]\n"
                      "Type=Application\n";
    text += "Name=" + BuildTarget::current().displayName().toUtf8() + '\n';
    text += "Exec=" + Platform::DesktopEntry::execLine({executable}).toUtf8() + '\n';
    text += "Icon=" + bundleIdentifier().toUtf8() + '\n';
    text += "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n";
    return text;
}

}  // namespace

QString entryPath()
{
    return Platform::StandardFolders::configHome() + QStringLiteral("/autostart/") + bundleIdentifier() +
           QStringLiteral(".desktop");
}

QString currentExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

Status status(const QString& executable)
{
    const QString path = entryPath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Status::notRegistered;
    const std::optional<Platform::DesktopEntry> entry = Platform::DesktopEntry::read(path);
    if (!entry || entry->hidden || !entry->autostartEnabled)
        return Status::notEnabled;
    const QStringList arguments = Platform::DesktopEntry::execArguments(entry->exec);
    if (arguments.size() != 1 || canonical(arguments.first()) != canonical(executable))
        return Status::notEnabled;
    return Status::enabled;
}

std::optional<QString> update(bool enabled, const QString& executable)
{
    const Status current = status(executable);
    if (enabled) {
        if (current == Status::enabled)
            return std::nullopt;
        if (executable.isEmpty())
            return QStringLiteral("the running executable is unknown");
        QString error;
        if (!Platform::AtomicFile::write(entryPath(), entryText(executable), &error))
            return error;
        return std::nullopt;
    }
    if (current != Status::enabled)
        return std::nullopt;
    QFile entry(entryPath());
    if (!entry.remove())
        return entry.errorString();
    return std::nullopt;
}

void apply(bool enabled)
{
    if (const std::optional<QString> error = update(enabled, currentExecutable()))
        NebrikLog::untagged(QStringLiteral("launch at login update failed enabled=") +
                            (enabled ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(": ") +
                            *error);
}

}  // namespace NebrikShared::LaunchAtLoginController
