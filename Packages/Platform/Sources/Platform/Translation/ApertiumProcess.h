#pragma once
// Runs one apertium process to its end, or ends it on request. The program
// gets an argument list (never a shell), the input on its standard input, and
// a process group of its own: the apertium wrapper is a shell script that
// starts a pipeline of about a dozen processes, and ending only the wrapper
// would leave the pipeline running.
//
// Threads: `run` blocks, and runs its own event loop on the calling thread
// (any thread of a running QCoreApplication; meant for a worker). `stop` may be
// requested from any thread: the whole group then gets SIGTERM, and SIGKILL
// after a second of grace; `run` returns once the wrapper has been reaped.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <stop_token>

namespace Platform::ApertiumProcess {

struct Outcome {
    enum class End { exited, crashed, failedToStart, cancelled };
    End end = End::exited;
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
    // The process's own error text when it did not start or crashed.
    QString errorText;
    // The process group the run had (its leader's id); 0 when none started.
    qint64 processGroup = 0;
};

Outcome run(const QString& program, const QStringList& arguments, const QByteArray& input,
            const QProcessEnvironment& environment, std::stop_token stop);

// Grace between SIGTERM and SIGKILL when a run is ended, in milliseconds.
inline constexpr int kTerminationGraceMs = 1000;

}  // namespace Platform::ApertiumProcess
