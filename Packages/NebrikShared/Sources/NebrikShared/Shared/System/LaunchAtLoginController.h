#pragma once
// Starting the program when the user logs in, as an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<bundle id>.desktop, which runs this executable.
//
// The entry counts as enabled only while it would start this very executable:
// an entry hidden or switched off by the session's settings, or one that runs
// another program, counts as not enabled. Enabling then writes the entry anew
// (atomically, mode 0600); disabling removes only an enabled entry and leaves
// any other file alone. A failure is logged to the system log as
// "[Nebrik] launch at login update failed enabled=<bool>: <reason>" and nothing
// else happens; the next apply tries again. Main thread only.
#include <QString>
#include <optional>

namespace NebrikShared::LaunchAtLoginController {

enum class Status { notRegistered, enabled, notEnabled };

void apply(bool enabled);

// The pieces of apply(), for tests: the entry's path, its status for an
// executable, and the update itself, which answers the reason of a failure.
QString entryPath();
Status status(const QString& executable);
std::optional<QString> update(bool enabled, const QString& executable);
// The running executable, symbolic links resolved.
QString currentExecutable();

}  // namespace NebrikShared::LaunchAtLoginController
