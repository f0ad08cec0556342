#include "TestSupport/TestSupport.h"

#include "Platform/Build/BuildPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {
const char* const kVariables[] = {"HOME",           "XDG_DATA_HOME",  "XDG_CONFIG_HOME",
                                  "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
}

ScopedHome::ScopedHome()
{
    for (const char* name : kVariables) {
        if (qEnvironmentVariableIsSet(name))
            m_saved.append({name, qgetenv(name)});
        else
            m_saved.append({name, std::nullopt});
    }
    const QString root = m_dir.path();
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    QDir().mkpath(cacheHome());
    QDir().mkpath(stateHome());
    QDir().mkpath(root + "/runtime");
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_CACHE_HOME", cacheHome().toUtf8());
    qputenv("XDG_STATE_HOME", stateHome().toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
}

ScopedHome::~ScopedHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QStringList ScopedHome::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    return env.toStringList();
}

namespace {
// Starts the program, feeds it stdin, and waits for it with `wait`; kills it on timeout.
ProcessResult runWith(const QString& program, const QStringList& args, int timeoutMs, const QByteArray& stdinData,
                      const QStringList& environment, const std::function<bool(QProcess&)>& wait)
{
    ProcessResult result;
    QProcess process;
    if (!environment.isEmpty())
        process.setEnvironment(environment);
    process.start(program, args);
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!stdinData.isEmpty())
        process.write(stdinData);
    process.closeWriteChannel();
    result.finished = wait(process);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    result.exitCode = process.exitCode();
    result.exitStatus = process.exitStatus();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
}  // namespace

ProcessResult run(const QString& program, const QStringList& args, int timeoutMs, const QByteArray& stdinData,
                  const QStringList& environment)
{
    return runWith(program, args, timeoutMs, stdinData, environment,
                   [timeoutMs](QProcess& process) { return process.waitForFinished(timeoutMs); });
}

ProcessResult runServing(const QString& program, const QStringList& args, int timeoutMs, const QByteArray& stdinData)
{
    // The event loop keeps turning, so the child can talk to our own windows and
    // clipboard while it runs.
    return runWith(program, args, timeoutMs, stdinData, {}, [timeoutMs](QProcess& process) {
        return waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    });
}

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

double cpuWaitMs(qint64 pid, qint64 tid)
{
    const qint64 process = pid != 0 ? pid : qint64(::getpid());
    const qint64 thread = pid != 0 ? (tid != 0 ? tid : pid) : qint64(::gettid());
    QFile file(QStringLiteral("/proc/%1/task/%2/schedstat").arg(process).arg(thread));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Time on a CPU, time waiting for one (both in ns), turns.
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() >= 2 ? double(fields[1].toULongLong()) / 1e6 : 0;
}

int fileMode(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool finishesWithoutBlocking(const QString& fifoPath, const std::function<void()>& body, int timeoutMs)
{
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready)
        return true;
    const QByteArray fifo = QFile::encodeName(fifoPath);
    // A reader lets a blocked writer go on; a writer that closes at once gives a
    // blocked reader the end of the data.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    done.wait();
    if (reader >= 0)
        ::close(reader);
    return false;
}

QString entryKind(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISREG(st.st_mode))
        return QStringLiteral("file");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("other");
}

QStringList movedAside(const QString& path)
{
    const QFileInfo info(path);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + ".corrupt-*"}, QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
}

QList<QByteArray> plistlib(const QList<PlistLiteral>& literals)
{
    QString code = QStringLiteral("import plistlib, base64, datetime\n");
    for (const PlistLiteral& item : literals)
        code += QStringLiteral("print(base64.b64encode(plistlib.dumps(%1, fmt=plistlib.%2)).decode())\n")
                    .arg(item.literal, item.binary ? QStringLiteral("FMT_BINARY") : QStringLiteral("FMT_XML"));
    const ProcessResult result = run(QStringLiteral("python3"), {QStringLiteral("-c"), code}, helperTimeoutMs);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QList<QByteArray> out;
    for (const QByteArray& line : result.out.split('\n'))
        if (!line.isEmpty())
            out.append(QByteArray::fromBase64(line));
    EXPECT_EQ(out.size(), literals.size());
    while (out.size() < literals.size())
        out.append(QByteArray());
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

QString sourceDir()
{
    return Platform::BuildPaths::sourceDir();
}
QString binaryDir()
{
    return Platform::BuildPaths::binaryDir();
}

QString fixturesDir(const QString& package)
{
    return sourceDir() + "/Packages/" + package + "/Tests/Fixtures";
}

QString stiktoExecutable()
{
    const QString chosen = qEnvironmentVariable("STIKTO_EXECUTABLE");
    return chosen.isEmpty() ? binaryDir() + "/Packages/StiktoApp/stikto" : chosen;
}

QString screenshotDir()
{
    const QString dir = binaryDir() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

QString takeScreenshot(const QString& name)
{
    const QString path = screenshotDir() + "/" + name + ".png";
    const ProcessResult r = run("import", {"-window", "root", path}, 15000);
    if (!r.finished || r.exitCode != 0 || !QFile::exists(path))
        return {};
    return path;
}

ScopedEnvironment& ScopedEnvironment::set(const char* name, const std::optional<QByteArray>& value)
{
    const bool seen =
        std::any_of(m_saved.cbegin(), m_saved.cend(), [name](const auto& saved) { return saved.first == name; });
    if (!seen)
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
    return *this;
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

}  // namespace TestSupport
