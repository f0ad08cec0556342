#include "Platform/Translation/ApertiumProcess.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace Platform::ApertiumProcess {

namespace {

void signalGroup(qint64 group, int signal)
{
    // Only a group we made: its leader is the process we started.
    if (group > 1)
        ::kill(-pid_t(group), signal);
}

}  // namespace

Outcome run(const QString& program, const QStringList& arguments, const QByteArray& input,
            const QProcessEnvironment& environment, std::stop_token stop)
{
    Outcome outcome;
    if (stop.stop_requested()) {
        outcome.end = Outcome::End::cancelled;
        return outcome;
    }
    // Made first: on a thread that has none yet, it brings the event dispatcher
    // the process's notifiers need.
    QEventLoop loop;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // A session of its own makes the wrapper the leader of a new process group,
    // which its whole pipeline inherits.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        outcome.end = Outcome::End::failedToStart;
        outcome.errorText = process.errorString();
        return outcome;
    }
    outcome.processGroup = process.processId();
    process.write(input);
    process.closeWriteChannel();

    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    std::atomic<bool> cancelled = false;
    {
        // Declared after the loop it posts to, so it is gone before the loop is.
        const std::stop_callback onStop(stop, [&] {
            cancelled = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        if (process.state() != QProcess::NotRunning && !cancelled)
            loop.exec();
    }

    if (cancelled) {
        signalGroup(outcome.processGroup, SIGTERM);
        process.waitForFinished(kTerminationGraceMs);
        // Whatever of the group is still there (the wrapper included, when it
        // ignored SIGTERM) ends now.
        signalGroup(outcome.processGroup, SIGKILL);
        process.waitForFinished(-1);
        outcome.end = Outcome::End::cancelled;
        return outcome;
    }
    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    outcome.exitCode = process.exitCode();
    if (process.exitStatus() == QProcess::CrashExit) {
        outcome.end = Outcome::End::crashed;
        outcome.errorText = process.errorString();
    }
    if (outcome.end == Outcome::End::crashed || outcome.exitCode != 0) {
        // A pipeline that broke may leave some of its processes behind.
        signalGroup(outcome.processGroup, SIGKILL);
    }
    return outcome;
}

}  // namespace Platform::ApertiumProcess
