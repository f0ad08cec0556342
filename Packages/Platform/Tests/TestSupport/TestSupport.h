#pragma once
// Helpers shared by the test executables: a private home with its own XDG
// folders, running subprocesses, waiting on the event loop, and screenshots of
// the virtual desktop in scenario tests.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <ostream>

namespace TestSupport {

// Names a table case by its `name` field in test output. gtest finds a PrintTo
// through the case type's own namespace: bring it in with
// `using TestSupport::PrintTo;` there.
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Points HOME and every XDG folder variable at a fresh temporary folder for the
// lifetime of the object, restoring the previous values afterwards.
class ScopedHome {
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString dataHome() const { return m_dir.path() + "/.local/share"; }
    QString configHome() const { return m_dir.path() + "/.config"; }
    QString cacheHome() const { return m_dir.path() + "/.cache"; }
    QString stateHome() const { return m_dir.path() + "/.local/state"; }
    // Environment for a child process that should see this home.
    QStringList environment() const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};

struct ProcessResult {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program to completion (or until the timeout) and collects its output.
// How long a helper program that makes fixtures (python3, ImageMagick) may take:
// its start alone can take seconds on a loaded two-core machine.
inline constexpr int helperTimeoutMs = 120000;

ProcessResult run(const QString& program, const QStringList& args, int timeoutMs = 10000,
                  const QByteArray& stdinData = {}, const QStringList& environment = {});
// The same, but the event loop keeps running meanwhile, so that this process can
// answer the program (serve the clipboard to xclip, for instance).
ProcessResult runServing(const QString& program, const QStringList& args, int timeoutMs = 10000,
                         const QByteArray& stdinData = {});

// Spins the event loop until the predicate holds or the timeout passes.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);

// How long a thread has waited for a CPU so far, in ms (the kernel's schedstat):
// time a loaded machine adds to whatever the thread does. Without a tid, the
// process's main thread; pid 0 names the calling thread. 0 when unknown.
double cpuWaitMs(qint64 pid, qint64 tid = 0);

// The permission bits of a path (not following a final link), -1 when it is missing.
int fileMode(const QString& path);

// Property lists written by Python's plistlib, the reference writer of both the
// XML and the binary form: one Python run for all the literals.
struct PlistLiteral {
    QString literal;  // a Python expression, e.g. ["/tmp/a b.txt"]
    bool binary = false;
};
QList<QByteArray> plistlib(const QList<PlistLiteral>& literals);

// Makes a FIFO (a named pipe) at path, mode 0600.
bool makeFifo(const QString& path);
// Runs body on another thread and waits for it. When it is still running after
// the timeout (stuck opening the FIFO at fifoPath), opens the FIFO from both
// ends to let it go on, waits for it and answers false.
bool finishesWithoutBlocking(const QString& fifoPath, const std::function<void()>& body, int timeoutMs = 20000);
// What is at the path itself (a final link not followed): "file", "link", "fifo",
// "folder", "other" or "missing".
QString entryKind(const QString& path);
// The names of the entries "<file name>.corrupt-*" beside path, sorted.
QStringList movedAside(const QString& path);

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& data);

// The source tree, the build tree, a package's Tests/Fixtures folder and the
// stikto executable the tests run: this build's, unless STIKTO_EXECUTABLE names
// another (scripts/test-sanitized --scenarios runs the scenarios against the
// sanitized build's).
QString sourceDir();
QString binaryDir();
QString fixturesDir(const QString& package);
QString stiktoExecutable();

// Where scenario tests put their screenshots: <build>/screenshots.
QString screenshotDir();
// Saves a screenshot of the whole virtual screen as <name>.png and returns its path
// (empty when it could not be taken).
QString takeScreenshot(const QString& name);

// Sets or clears environment variables for the lifetime of the object,
// restoring each one's previous value (or absence) afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // nullopt unsets the variable.
    ScopedEnvironment& set(const char* name, const std::optional<QByteArray>& value);

private:
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};

}  // namespace TestSupport

// GoogleTest shows a QString in failure messages as quoted UTF-8 text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
