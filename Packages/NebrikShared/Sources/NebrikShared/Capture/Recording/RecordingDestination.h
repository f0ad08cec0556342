#pragma once
// Where finished recordings go and what they are called, and the delivered
// format the user prefers.
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Kit/RecordingFormat.h"
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

namespace RecordingFormats {
inline constexpr char kDefaultsKey[] = "recording.format";
QString rawValue(RecordingFormat format);
QString fileExtension(RecordingFormat format);
// Exactly "mp4" or "gif"; case matters.
std::optional<RecordingFormat> fromRaw(const QString& raw);
// "gif" gives gif; anything else, or nothing stored, mp4.
RecordingFormat loadPreferred(Platform::UserDefaults& defaults);
void savePreferred(RecordingFormat format, Platform::UserDefaults& defaults);
}  // namespace RecordingFormats

namespace RecordingDestination {

// "<Product> Recording yyyy-MM-dd at HH.mm.ss.<ext>", in the given time zone
// with ASCII digits whatever the locale; the extension as passed.
QString fileName(const QDateTime& date, const QString& ext, const QTimeZone& timeZone);
// The same with " Audio ".
QString audioFileName(const QDateTime& date, const QString& ext, const QTimeZone& timeZone);
// The MP4 made of a recording cut short by a crash.
QString recoveredFileName(const QDateTime& date, const QTimeZone& timeZone);
// Minutes and two-digit seconds.
QString durationString(double seconds);

// The capture save folder, shared with screenshots.
const CaptureSaveFolder& folder();

}  // namespace RecordingDestination

}  // namespace NebrikShared
