#pragma once
// The family member that pairs with the running product, and whether it runs.
// On Linux a running program is known by the desktop-file id it was launched
// from, else by its executable name (the family's executables are named after
// their products); either stands in for its bundle identifier.
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/System/RunningProcesses.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

struct AppSettings;

namespace SiblingApp {

// "app.nebrik.zelvar" when the running product is nebrik, else "app.nebrik".
QString bundleIdentifier();
QString bundleIdentifier(BuildProduct running);
// "Zelvar" when the running product is nebrik, else "Nebrik".
QString displayName();
QString displayName(BuildProduct running);

// True when bundleID is siblingPrefix or lies under it ("prefix." …); under the
// bare family prefix "app.nebrik" the other products' identifiers do not count.
bool matches(const QString& bundleID, const QString& siblingPrefix);

// The identifier a process stands for: its desktop-file id, else the bundle
// identifier of the family product its executable is named after, else the
// executable name itself; nothing when it has neither.
std::optional<QString> identifier(const Platform::RunningProcess& process);

// Whether a program of the sibling runs for this user, this process excluded.
bool isRunning();
// The same over a given process list: processes with the own process id or the
// own identifier are skipped; true at the first one that matches the prefix.
bool isRunning(const QList<Platform::RunningProcess>& processes, const QString& siblingPrefix,
               const std::optional<QString>& ownIdentifier, qint64 ownProcessIdentifier);

// Whether screen capture is left to the sibling: only the nebrik product yields,
// and only when the user has handed capture to the sibling application.
bool shouldYieldCapture(const AppSettings& settings);
bool shouldYieldCapture(const AppSettings& settings, BuildProduct running);

// Replaces the process list isRunning() reads (an empty function restores /proc).
// Tests only.
void setProcessListForTesting(std::function<QList<Platform::RunningProcess>()> list);

}  // namespace SiblingApp

}  // namespace NebrikShared
