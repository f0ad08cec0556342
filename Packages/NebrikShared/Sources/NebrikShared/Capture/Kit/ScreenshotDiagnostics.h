#pragma once
// The capture engine's own plain-text log: which capture path was taken, how
// long grabs and warm-ups took, where the main thread stalled while a capture
// was being set up. Each line goes to standard error as "[Nebrik] <message>"
// and to "screenshot-diagnostics.log" in the product's log folder as
// "<UTC time, ISO 8601, whole seconds> <message>".
//
// The file is a private regular file of this user (anything else at its place
// is moved aside) and is rotated to "<name>.1" once it passes `rotationThreshold`,
// so it never grows without bound. Each line is one append of its own, so lines
// from several threads never split or overwrite each other.
//
// Logging never fails its caller: a log that cannot be opened leaves the lines on
// standard error. Any thread.
#include <QString>

namespace NebrikShared::ScreenshotDiagnostics {

inline constexpr qint64 rotationThreshold = 1048576;
inline const QString fileName = QStringLiteral("screenshot-diagnostics.log");

void log(const QString& message);

// The log file's path for the running product; empty without a log folder.
QString logPath();

// Closes the open log so that the next line opens it again (tests that point
// the home folder elsewhere).
void resetForTesting();

}  // namespace NebrikShared::ScreenshotDiagnostics
