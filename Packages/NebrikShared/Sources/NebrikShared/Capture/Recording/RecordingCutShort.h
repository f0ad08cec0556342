#pragma once
// What the person is told of a recording whose writing stopped early (a full
// disk, a failing drive): that it stopped, why, and how much of it the
// delivered file holds, or that nothing could be saved when none of it
// reached the disk. Screen and sound recordings alike. Also what a start
// refused by a full disk, a recording saved whole and a leftover that could
// not be delivered say.
#include <QString>

namespace NebrikShared {

namespace RecordingCutShort {

// Whether the writer's error says the disk (or the person's quota on it) is full.
bool isDiskFull(const QString& writeError);

// The notice for a recording cut short by `writeError`, whose delivered file
// holds `keptSeconds`; `movieForGIF` when a GIF was asked for and the movie
// was delivered instead.
QString notice(const QString& writeError, double keptSeconds, bool movieForGIF = false);

// The notice for a recording cut short by `writeError` before any of it
// reached the disk: no file was delivered.
QString nothingSavedNotice(const QString& writeError);

// The notice for a start refused by `error` (a full disk) where the movie
// would have been written, in `folder` (shown "~/…" under the home folder).
QString startRefusedNotice(const QString& error, const QString& folder);

// The notice for a recording delivered whole: its length as m:ss, or in
// milliseconds when that would read 0:00.
QString savedNotice(double seconds);

// The notice for a recording left by an earlier run that could not be
// delivered (`error`): where it is kept.
QString notRecoveredNotice(const QString& error, const QString& kept);

// The notice for a recording left by an earlier run that held nothing that
// could be played, and was removed.
QString nothingRecoveredNotice();

}  // namespace RecordingCutShort

}  // namespace NebrikShared
