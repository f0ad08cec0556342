#pragma once
// Where and under which name screenshots are saved: "<Product> Screenshot
// 2025-03-14 at 09.05.07.png" (C locale, local time) in the capture save
// folder, never over a file that is already there: a taken name (two captures
// in one second, or the hour repeated when summer time ends) becomes
// "… (2).png", "… (3).png". Files get the mode of the person's documents
// (0666 less the umask).
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class CaptureSaveFolder;

namespace CaptureOutputPolicy {

// Offered to sinks: a PNG above this many bytes may be better kept as a file.
inline constexpr qint64 pngFileThreshold = 20 * 1024 * 1024;

// `at` is shown in the process's local time zone.
QString screenshotFilename(const QDateTime& at, const BuildTarget& target, const QString& ext);

// Pictures/<Product>, made when missing; nothing (and a log line) when it cannot be.
std::optional<QString> picturesFolder(const BuildTarget& target);

// Writes the PNG into the save folder and returns the file's path; nothing on
// any failure, which is logged with the path and the reason.
std::optional<QString> writePNGToDisk(const QByteArray& png, const QDateTime& at, const BuildTarget& target,
                                      Platform::UserDefaults& defaults);
// The same into a given save folder (tests).
std::optional<QString> writePNGToDisk(const QByteArray& png, const QDateTime& at, const BuildTarget& target,
                                      Platform::UserDefaults& defaults, const CaptureSaveFolder& folder);

}  // namespace CaptureOutputPolicy

}  // namespace NebrikShared
