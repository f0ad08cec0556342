#pragma once
// Looks at files' metadata off the calling thread, and waits for the answers
// no longer than a short bound. A stat of a file on a share that stopped
// answering (a hard NFS or CIFS mount whose server went away) may never
// return, and holds its thread with it: the event loop never looks at a
// pinned path itself, so that it keeps answering D-Bus and signals.
//
// The paths of a call are looked at in order on a thread of their own, left
// to itself once the bound passed; those not answered by then are told as
// such. A path being looked at already (by an earlier call, perhaps stuck) is
// not looked at again: the call waits for that look within the same bound,
// counted from when that look was asked for, so that a stuck path costs its
// bound once however many calls ask about it. Any thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace StiktoApp::FileLooks {

// Long enough for a share that answers slowly, short enough for a caller that waits.
inline constexpr double defaultBound = 1.0;

struct Look {
    // Something is there (links followed).
    bool there = false;
    // Why it is never opened (Platform::RegularFile::refusalReason), empty
    // when it may be.
    QString refusal;
    // A regular file's size and modification time (milliseconds since the epoch).
    bool regular = false;
    qint64 size = 0;
    qint64 modified = 0;
};

// Each path's look, none for one that did not answer within `bound` seconds.
QList<std::optional<Look>> look(const QStringList& paths, double bound = defaultBound);

}  // namespace StiktoApp::FileLooks
