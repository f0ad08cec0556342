#pragma once
// The end of a screen recording delivered as MP4: the sound tracks mixed into
// one, the movie remuxed into the capture save folder under its dated name
// (never over a file that is there), and the recorded movie removed only once
// the MP4 is complete on disk and opens with the same streams and length.
#include "NebrikShared/Capture/Recording/CaptureEngine.h"
#include <QDateTime>
#include <QString>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

namespace RecordingDelivery {

// Returns the delivered file's path; throws RecordingError (the recorded
// movie is then kept) or CaptureFolderError.
QString deliverMP4(const QString& moviePath, const QDateTime& start, const QString& workFolder,
                   Platform::UserDefaults& defaults);

}  // namespace RecordingDelivery

}  // namespace NebrikShared
