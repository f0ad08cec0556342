#include "NebrikShared/Shared/System/SiblingApp.h"

#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "Platform/Bundle/MainBundle.h"

#include <QCoreApplication>
#include <mutex>
#include <unistd.h>

namespace NebrikShared {

namespace SiblingApp {

namespace {
const QString kFamilyPrefix = QStringLiteral("app.nebrik");

std::mutex g_listLock;
std::function<QList<Platform::RunningProcess>()> g_listOverride;

QList<Platform::RunningProcess> runningProcesses()
{
    {
        std::lock_guard guard(g_listLock);
        if (g_listOverride)
            return g_listOverride();
    }
    return Platform::RunningProcesses::list();
}
}  // namespace

QString bundleIdentifier(BuildProduct running)
{
    return running == BuildProduct::nebrik ? BuildTarget::zelvarBundleIDPrefix : kFamilyPrefix;
}

QString displayName(BuildProduct running)
{
    return running == BuildProduct::nebrik ? QStringLiteral("Zelvar") : QStringLiteral("Nebrik");
}

QString bundleIdentifier()
{
    return bundleIdentifier(BuildTarget::current().product);
}
QString displayName()
{
    return displayName(BuildTarget::current().product);
}

bool matches(const QString& bundleID, const QString& siblingPrefix)
{
    const auto equalsOrUnder = [](const QString& id, const QString& prefix) {
        return id == prefix || (id.size() > prefix.size() && id.startsWith(prefix) && id[prefix.size()] == u'.');
    };
    if (!equalsOrUnder(bundleID, siblingPrefix))
        return false;
    if (siblingPrefix != kFamilyPrefix)
        return true;
    // The family prefix is the nebrik product's own identifier; the other
    // products live under it and are not nebrik.
    for (const QString& other : BuildTarget::nonNebrikBundleIDPrefixes())
        if (equalsOrUnder(bundleID, other))
            return false;
    return true;
}

std::optional<QString> identifier(const Platform::RunningProcess& process)
{
    if (process.desktopFileId && !process.desktopFileId->isEmpty())
        return process.desktopFileId;
    if (process.executableName.isEmpty())
        return std::nullopt;
    if (const std::optional<BuildProduct> product = fromRaw<BuildProduct>(process.executableName))
        return BuildTarget{*product, BuildChannel::direct}.bundleIdentifier();
    return process.executableName;
}

bool isRunning(const QList<Platform::RunningProcess>& processes, const QString& siblingPrefix,
               const std::optional<QString>& ownIdentifier, qint64 ownProcessIdentifier)
{
    for (const Platform::RunningProcess& process : processes) {
        if (process.processIdentifier == ownProcessIdentifier)
            continue;
        const std::optional<QString> id = identifier(process);
        if (!id || (ownIdentifier && *id == *ownIdentifier))
            continue;
        if (matches(*id, siblingPrefix))
            return true;
    }
    return false;
}

bool isRunning()
{
    return isRunning(runningProcesses(), bundleIdentifier(), Platform::MainBundle::identifier(), qint64(::getpid()));
}

bool shouldYieldCapture(const AppSettings& settings, BuildProduct running)
{
    return running == BuildProduct::nebrik && settings.captureHandledBySiblingApp;
}

bool shouldYieldCapture(const AppSettings& settings)
{
    return shouldYieldCapture(settings, BuildTarget::current().product);
}

void setProcessListForTesting(std::function<QList<Platform::RunningProcess>()> list)
{
    std::lock_guard guard(g_listLock);
    g_listOverride = std::move(list);
}

}  // namespace SiblingApp

}  // namespace NebrikShared
