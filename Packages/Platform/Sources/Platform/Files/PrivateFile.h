#pragma once
// The program's own files in its private folders: settings, state and logs.
// Anything could sit at such a path (a symbolic link, a FIFO, a device, another
// user's file), so every open here is non-blocking and checked on the opened
// descriptor: only a regular file is read or written, and a FIFO never holds up
// the program.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Platform::PrivateFile {

// Whether a symbolic link at the path is followed or makes the file unusable.
enum class Links { follow, refuse };
// Whether the file must belong to this user.
enum class Owner { anyone, thisUser };

struct ReadResult {
    enum class Status { ok, missing, unreadable };
    Status status = Status::missing;
    QByteArray data;
    // For an unreadable file: why, in a few words for the log.
    QString reason;
    // Unreadable because it holds more than the bytes asked for.
    bool tooLarge = false;
};

// The whole content of the file. Missing when nothing is at the path;
// unreadable when what is there is no regular file (or a refused link, or
// someone else's file when the owner must be this user), cannot be read, or
// holds more than maxBytes (a negative maxBytes sets no limit).
ReadResult read(const QString& path, Links links, Owner owner, qint64 maxBytes = -1);

struct LogFile {
    // Open for appending, or -1.
    int fd = -1;
    // Where something that stood at the path was moved ("<path>.corrupt-...").
    QString movedAside;
    // Why the log could not be opened, when fd is -1.
    QString error;
};

// Opens a log file for appending: a regular file of this user with mode 0600,
// never reached through a symbolic link. Anything else at the path is moved
// aside and a fresh file created. A log larger than rotationThreshold is first
// renamed to rotatedPath (replacing what was there) with mode 0600; an empty
// rotatedPath never rotates.
LogFile openLog(const QString& path, const QString& rotatedPath, qint64 rotationThreshold);

// Writes all of data to fd, resuming after interrupted and partial writes.
// False when the descriptor refuses more (errno tells why). A log line written
// with one call to a descriptor opened for appending lands whole.
bool writeAll(int fd, QByteArrayView data);

}  // namespace Platform::PrivateFile
