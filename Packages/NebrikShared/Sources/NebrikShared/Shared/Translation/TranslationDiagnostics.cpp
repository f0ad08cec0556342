#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace NebrikShared {

namespace TranslationDiagnostics {

namespace {

struct State {
    std::mutex writeLock;
    qint64 bytesAppended = 0;
    int fd = -1;
};

State& state()
{
    // Never destroyed: lines may still come from other threads while the process exits.
    static State* s = new State;
    return *s;
}

void writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= n;
    }
}

// Short version and build as "1.4.2 (87)", an em dash for a missing value.
QString versionDisplayString()
{
    const QString dash = QStringLiteral("\u2014");
    return Platform::MainBundle::shortVersion().value_or(dash) + QStringLiteral(" (") +
           Platform::MainBundle::buildNumber().value_or(dash) + QLatin1Char(')');
}

// Opens translation.log (creating folder and file, both private) and writes the
// session header; -1 when it cannot be opened.
int openLog()
{
    const QString path = logURL().toLocalFile();
    Platform::StandardFolders::ensurePrivateFolder(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    ::fchmod(fd, 0600);
    const QByteArray header = "\n=== session " + Platform::Json::iso8601(Platform::Scheduler::shared().now()).toUtf8() +
                              ' ' + BuildTarget::current().displayName().toUtf8() + ' ' +
                              versionDisplayString().toUtf8() + " ===\n";
    writeAll(fd, header.constData(), header.size());
    return fd;
}

}  // namespace

QUrl logURL()
{
    return QUrl::fromLocalFile(Platform::StandardFolders::logs(BuildTarget::current().bundleIdentifier()) +
                               QStringLiteral("/translation.log"));
}

void write(const QString& message)
{
    const QByteArray text = message.toUtf8();
    const QByteArray line =
        Platform::Scheduler::shared().now().toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8() + ' ' +
        text + '\n';
    const QByteArray errorLine = "[Nebrik][Translate] " + text + '\n';
    writeAll(STDERR_FILENO, errorLine.constData(), errorLine.size());

    State& s = state();
    std::lock_guard guard(s.writeLock);
    // A line that does not fit is skipped whole; a later, shorter one may still fit.
    if (s.bytesAppended + line.size() > byteBudget)
        return;
    if (s.fd < 0)
        s.fd = openLog();
    if (s.fd >= 0)
        writeAll(s.fd, line.constData(), line.size());
    s.bytesAppended += line.size();
}

namespace Testing {
void reset()
{
    State& s = state();
    std::lock_guard guard(s.writeLock);
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.bytesAppended = 0;
}
}  // namespace Testing

}  // namespace TranslationDiagnostics

}  // namespace NebrikShared
