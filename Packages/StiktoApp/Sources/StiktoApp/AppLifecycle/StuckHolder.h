#pragma once
// What a start says when the copy that holds the program's name can no longer
// let go of it: a thread of that copy waits in the kernel for a share that
// stopped answering, so that the process stays, killed or not, with its bus
// connection open, until the share answers or is unmounted. Saying that the
// running copy "did not take the request" would send the person looking for a
// copy that runs. The share is named when the journal of pending pins holds a
// file that lies on one: the pin it was most likely reading.
#include "Platform/System/StuckProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace StiktoApp::StuckHolder {

// The files the journal's bytes hold as pins that lie on a share (a FUSE or
// network file system), as `mountInfo` (a /proc/<pid>/mountinfo) mounts them.
QStringList filesOnShares(const QByteArray& journal, const QByteArray& mountInfo);

// The person's message, in the interface language, for a holder found so:
// one that has ended, or, when `noAnswer` (a request waited in vain), one
// waiting in the kernel; nothing otherwise.
std::optional<QString> message(qint64 pid, Platform::StuckProcess::State state, bool noAnswer,
                               const QStringList& shares);

// The above for the process with this pid, the journal read from
// `journalPath` only when it is stuck. Writes nothing: a start that hands
// its request on keeps out of the launch log.
std::optional<QString> explain(qint64 pid, bool noAnswer, const QString& journalPath);

}  // namespace StiktoApp::StuckHolder
