// Qt's messages in the launch log: one handler for every message of the
// process, whichever thread or library raised it.
#include "NebrikShared/Shared/System/LaunchDiagnosticsInternal.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/PrivateFile.h"

#include <QLoggingCategory>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace NebrikShared::LaunchDiagnostics {

namespace {

QLatin1String levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QLatin1String("debug");
    case QtInfoMsg: return QLatin1String("info");
    case QtWarningMsg: return QLatin1String("warning");
    case QtCriticalMsg: return QLatin1String("critical");
    case QtFatalMsg: return QLatin1String("fatal");
    }
    return QLatin1String("message");
}

// Set while this thread writes a message, so that a message raised on the way
// cannot come back into the handler.
thread_local bool t_writing = false;

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QString line = qtMessageLine(type, context.category, text);
    if (t_writing) {
        const QByteArray bytes = line.toUtf8() + '\n';
        Platform::PrivateFile::writeAll(STDERR_FILENO, bytes);
        return;
    }
    struct Writing {
        Writing() { t_writing = true; }
        ~Writing() { t_writing = false; }
    } writing;
    // Warnings and worse tell of something that went wrong.
    if (type == QtDebugMsg || type == QtInfoMsg)
        log(line);
    else
        detail::logFailure(line);
    // A fatal message ends the process when the handler returns; the crash
    // handlers then write their block.
}

}  // namespace

QString escapeControlCharacters(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': escaped += QLatin1String("\\\\"); continue;
        case u'\n': escaped += QLatin1String("\\n"); continue;
        case u'\r': escaped += QLatin1String("\\r"); continue;
        case u'\t': escaped += QLatin1String("\\t"); continue;
        case u'\u2028': escaped += QLatin1String("\\u2028"); continue;
        case u'\u2029': escaped += QLatin1String("\\u2029"); continue;
        default: break;
        }
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            escaped += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QString qtMessageLine(QtMsgType type, const char* category, const QString& text)
{
    const QString name = category && *category ? QString::fromUtf8(category) : QStringLiteral("default");
    return QLatin1Char('[') + escapeControlCharacters(name) + QStringLiteral("] ") + levelName(type) +
           QStringLiteral(": ") + escapeControlCharacters(text);
}

QtMessageHandler installQtMessageHandler()
{
    // Messages raised while the process's statics are destroyed must not meet a
    // destroyed clock: Qt's own handler takes over before the scheduler goes
    // (exit handlers run in the reverse order of their registration, and the
    // scheduler is made first).
    static std::once_flag restoreAtExit;
    std::call_once(restoreAtExit, [] {
        detail::clock();
        std::atexit([] { qInstallMessageHandler(nullptr); });
    });
    return qInstallMessageHandler(&handleQtMessage);
}

}  // namespace NebrikShared::LaunchDiagnostics
