#pragma once
// Where recordings are written while they run: a private folder of the
// program's data ("Recordings in progress", 0700), never the temporary folder,
// which a crash or a reboot empties. Each movie is "<UUID>.mov" (0600, locked
// while written) with a sidecar "<UUID>.json" holding its start time. At the
// next start the host delivers every unlocked leftover as a "(recovered)" MP4,
// but one marked whole (finished, only its save folder refused it) under the
// name it would have had.
#include <QDateTime>
#include <QList>
#include <QString>
#include <sys/types.h>

namespace NebrikShared {

namespace RecordingsInProgress {

// The folder below the given application-support folder; created (0700).
// Empty when it cannot be made.
QString folder(const QString& applicationSupport);
// Whether the folder's disk has less room than a running recording keeps
// (Platform::Recording::leastRoom). False where that cannot be told: a
// folder that cannot be looked at, a file system that counts no blocks.
bool isOutOfRoom(const QString& folder);
// A fresh movie path in the folder, its sidecar written with `start`.
QString newMovie(const QString& folder, const QDateTime& start);
// Removes a movie and its sidecar.
void remove(const QString& moviePath);
// Whether a running recording holds the movie (its writer keeps it locked).
bool isHeld(const QString& moviePath);
// The start its sidecar records, else the movie's own time.
QDateTime startOf(const QString& moviePath);
// Notes in its sidecar that the movie is a whole recording, which only its
// delivery failed; whether its sidecar says so.
void markWhole(const QString& moviePath);
bool isWhole(const QString& moviePath);

struct Recovered {
    QString leftover;
    // The delivered MP4; empty when the leftover could not be delivered.
    QString path;
    QString error;
    // A whole recording (markWhole()), not one cut short.
    bool whole = false;
};
// Delivers every leftover movie no running recording holds into `saveFolder`
// as "<Product> Recording <start> (recovered).mp4" (one marked whole as
// "<Product> Recording <start>.mp4") and removes it; each is logged.
// Start notes without their movie are removed.
QList<Recovered> recoverLeftovers(const QString& folder, const QString& saveFolder, mode_t mode);

}  // namespace RecordingsInProgress

}  // namespace NebrikShared
