#include "NebrikShared/Shared/System/NebrikLog.h"

#include <QByteArray>
#include <mutex>
#include <syslog.h>

namespace NebrikShared {

namespace NebrikLog {

namespace {
void emitLine(const char* tag, const QString& message)
{
    static std::once_flag opened;
    // No identity of our own: syslog names the lines after the program.
    std::call_once(opened, [] { ::openlog(nullptr, LOG_PID, LOG_USER); });
    const QByteArray line = QByteArray("[Nebrik][") + tag + "] " + message.toUtf8();
    // The message goes in as an argument, never as the format.
    ::syslog(LOG_NOTICE, "%s", line.constData());
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

void app(const QString& message)
{
    emitLine("App", message);
}
void key(const QString& message)
{
    emitLine("Key", message);
}
void paste(const QString& message)
{
    emitLine("Paste", message);
}

QString runningAppDescription(const std::optional<Platform::RunningApplication>& app)
{
    if (!app)
        return QStringLiteral("nil");
    return app->localizedName.value_or(QStringLiteral("?")) + QStringLiteral(" (") +
           app->bundleIdentifier.value_or(QStringLiteral("?")) + QStringLiteral(") pid=") +
           QString::number(app->processIdentifier) + QStringLiteral(" active=") + flag(app->isActive) +
           QStringLiteral(" terminated=") + flag(app->isTerminated);
}

}  // namespace NebrikLog

}  // namespace NebrikShared
