#pragma once
// The end of a screen recording delivered as MP4: the sound tracks mixed into
// one, the movie remuxed into the capture save folder under its dated name
// (never over a file that is there), and the recorded movie removed only once
// the MP4 is complete on disk and opens with the same streams and length.
#include "NebrikShared/Capture/Recording/CaptureEngine.h"
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"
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

// The whole delivery of a stopped recording, blocking (run it off the main
// thread). MP4: mixed and remuxed; a failed remux delivers the movie as .mov.
// GIF: exported with progress; a failed export keeps the movie as .mov. With
// an unusable save folder the movie stays where it is (the in-progress folder,
// whose leftovers the next start recovers). Every failure is logged.
RecordingDeliveryOutcome deliver(const RecordingDeliveryRequest& request, const QString& workFolder,
                                 Platform::UserDefaults& defaults, const std::function<void(double)>& progress);

}  // namespace RecordingDelivery

}  // namespace NebrikShared
