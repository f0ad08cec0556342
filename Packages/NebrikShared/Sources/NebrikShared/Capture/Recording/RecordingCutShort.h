#pragma once
// What the person is told of a recording whose writing stopped early (a full
// disk, a failing drive): that it stopped, why, and how much of it the
// delivered file holds, or that nothing could be saved when none of it
// reached the disk. Screen and sound recordings alike.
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

}  // namespace RecordingCutShort

}  // namespace NebrikShared
