#pragma once
// Tagged lines for the system log: "[Nebrik][App] ", "[Nebrik][Key] ",
// "[Nebrik][Paste] " followed by the message, which is never used as a format.
#include <QString>

namespace NebrikLog {
void app(const QString& message);
void key(const QString& message);
void paste(const QString& message);
}  // namespace NebrikLog
