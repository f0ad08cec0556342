#pragma once
// Tagged lines for the system log: "[Nebrik][App] ", "[Nebrik][Key] ",
// "[Nebrik][Paste] " followed by the message, which is never used as a format.
// The lines go to syslog (the journal on systemd desktops: `journalctl -t stikto`).
#include "Platform/System/RunningApplication.h"

#include <QString>
#include <optional>

namespace NebrikShared {

namespace NebrikLog {
void app(const QString& message);
void key(const QString& message);
void paste(const QString& message);

// "nil" for none; else "<name> (<bundle id>) pid=<pid> active=<bool> terminated=<bool>",
// with "?" for a missing name or identifier.
QString runningAppDescription(const std::optional<Platform::RunningApplication>& app);
}  // namespace NebrikLog

}  // namespace NebrikShared
