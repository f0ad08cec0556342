#pragma once
// Whether a process that holds something (a bus name, a lock) can still let
// go of it, as /proc tells. A process whose thread waits in the kernel for a
// file system that never answers (a share whose server went away) cannot be
// ended: killed or exited, its other threads end, but the process, and all
// it holds open, stays until that wait ends. /proc shows it as a zombie first
// thread beside a live one, or, while it still runs, as a thread in
// uninterruptible sleep.
#include <QString>

namespace Platform::StuckProcess {

enum class State {
    // No such process.
    gone,
    // Running, no thread of it waiting in the kernel.
    running,
    // Its first thread has ended, but a thread of it still waits in the
    // kernel: it has exited or been killed, and will never answer.
    ended,
    // Running, with a thread in uninterruptible sleep: stuck in the kernel
    // if it stays so, busy with a disk for a moment if not.
    waitingInKernel,
};

// Reads /proc/<pid> under `proc` (another root for tests).
State examine(qint64 pid, const QString& proc = QStringLiteral("/proc"));

// The state letter of a /proc stat line ("R", "S", "D", "Z"...); the command
// name in parentheses may hold any character, parentheses too.
QChar stateOf(const QByteArray& statLine);

}  // namespace Platform::StuckProcess
