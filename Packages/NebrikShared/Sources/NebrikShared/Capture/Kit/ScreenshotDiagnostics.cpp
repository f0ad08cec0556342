#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace NebrikShared::ScreenshotDiagnostics {

namespace {

struct State {
    std::mutex lock;
    int fd = -1;
    QString path;
    qint64 appended = 0;
    bool reportedUnavailable = false;
};

State& state()
{
    // Never destroyed: grabs on worker threads may log while the process exits.
    static State* s = new State;
    return *s;
}

// Opens the log when it is not open, or again when it has grown past the
// threshold (which rotates it) or the folder changed. State's lock held.
void ensureOpen(State& s)
{
    const QString path = logPath();
    if (s.fd >= 0 && path == s.path && s.appended < rotationThreshold)
        return;
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.appended = 0;
    s.path = path;
    if (path.isEmpty())
        return;
    const Platform::PrivateFile::LogFile file =
        Platform::PrivateFile::openLog(path, path + QStringLiteral(".1"), rotationThreshold);
    s.fd = file.fd;
    // What the file held already counts towards the next rotation.
    if (s.fd >= 0)
        s.appended = std::max<qint64>(0, ::lseek(s.fd, 0, SEEK_END));
    if (s.fd < 0 && !std::exchange(s.reportedUnavailable, true))
        Platform::PrivateFile::writeAll(STDERR_FILENO, QByteArray("[Nebrik] screenshot diagnostics log unavailable: " +
                                                                  file.error.toUtf8() + '\n'));
}

}  // namespace

QString logPath()
{
    const QString folder = Platform::StandardFolders::logs(BuildTarget::current().bundleIdentifier());
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}

void log(const QString& message)
{
    const QByteArray text = message.toUtf8();
    Platform::PrivateFile::writeAll(STDERR_FILENO, QByteArray("[Nebrik] " + text + '\n'));
    const QByteArray line =
        Platform::Scheduler::shared().now().toUTC().toString(Qt::ISODate).toUtf8() + ' ' + text + '\n';
    State& s = state();
    std::lock_guard guard(s.lock);
    ensureOpen(s);
    if (s.fd < 0)
        return;
    // One write per line on a descriptor opened for appending: the line lands
    // whole at the end of the file, whoever else appends.
    Platform::PrivateFile::writeAll(s.fd, line);
    s.appended += line.size();
}

void resetForTesting()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.path.clear();
    s.appended = 0;
    s.reportedUnavailable = false;
}

}  // namespace NebrikShared::ScreenshotDiagnostics
