#pragma once
// Delivering a finished file into a folder the user reads, never over a file
// that is already there: a taken name becomes "<stem> (2).<ext>", "(3)", ….
// Recordings, GIFs and other capture output arrive this way.
#include <QString>
#include <sys/types.h>

namespace Platform::FileMove {

struct Result {
    // The path the file now has; empty on failure.
    QString path;
    // Why it failed, for the log and the person.
    QString error;
    bool ok() const { return !path.isEmpty(); }
};

// Moves the file at `source` into `folder` under `name` (or the first free
// "(n)" form of it) with permission bits `mode`, flushed to the disk before it
// appears under its name. Within one file system the file is renamed; across
// file systems it is copied into an exclusive temporary file in the folder
// first, and the source is removed only once the copy is in place. A failure
// leaves the source as it was and nothing in the folder.
Result moveWithoutReplacing(const QString& source, const QString& folder, const QString& name, mode_t mode);

// The mode a document the user saves gets: 0666 less the process's umask.
mode_t documentMode();

// "<stem> (n).<ext>" for n ≥ 2; the name itself for n = 1.
QString numberedName(const QString& name, int n);

}  // namespace Platform::FileMove
