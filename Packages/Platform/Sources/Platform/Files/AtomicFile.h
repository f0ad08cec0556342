#pragma once
// Whole-file writes that never leave a half-written file behind, and the
// "move an unreadable file aside" rule for user data.
#include <QByteArray>
#include <QString>

namespace Platform::AtomicFile {

// What a write does when the path is a symbolic link.
enum class Links {
    // The new file takes the place of the link; whatever it pointed to is left
    // alone. For the program's own state and log files.
    replace,
    // The link's target is written (atomically, beside the target), as an
    // editor would: for files the user may keep elsewhere and link to.
    follow,
};

// Whether the new content is flushed to the disk before it replaces the old.
enum class Durability {
    // Survives a power loss: for user data.
    synced,
    // Survives the program's own crash, not the system's; costs no disk flush.
    // For state rewritten many times a second while something is timed (the
    // launch's progress), whose loss in a system crash loses nothing of value.
    unsynced,
};

// Writes data to path through a temporary file in the same folder and a rename,
// so readers see either the old or the new content. Creates the folder (0700)
// when missing; the file gets mode 0600. Returns false (and leaves any old file
// as it was) when any step fails; errorOut receives the reason. Following a
// link always syncs.
bool write(const QString& path, const QByteArray& data, QString* errorOut = nullptr, Links links = Links::replace,
           Durability durability = Durability::synced);

// Whether a reason a write gave says that the file system has no room (ENOSPC,
// EDQUOT): the reasons carry the system's words, as strerror gives them in
// this process.
bool saysNoRoom(const QString& reason);

// Renames an unreadable file to "<path>.corrupt-<yyyyMMdd-HHmmss>" so that a
// later write does not destroy it. Whatever is at the path is moved as it is
// (a symbolic link stays a link, a FIFO is never opened) and nothing existing is
// replaced. Returns the new path, empty on failure.
QString moveAside(const QString& path);
// The same with another word in place of "corrupt" ("<path>.<label>-<stamp>"),
// for a file kept for another reason, such as a format version this build does
// not know ("v2").
QString moveAside(const QString& path, const QString& label);

// Keeps the regular file at path as it is now under "<path>.corrupt-<stamp>"
// while the path itself stays: a hard link where the file system allows one
// (a later atomic replace of the path then leaves the kept file alone), else a
// copy (0600). Returns the new path, empty on failure.
QString keepCopy(const QString& path);

}  // namespace Platform::AtomicFile
