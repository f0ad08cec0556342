#pragma once
// The audio recording controller's ports over the real system: the capture
// engine on PulseAudio, a serial worker for its start, stop and finishing,
// movies in the "Audio" folder of the recordings in progress, delivery into
// the capture save folder, and the discard question as a message box.
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Platform {
class Scheduler;
class UserDefaults;
}  // namespace Platform

namespace NebrikShared::AudioRecordingWiring {

// `inProgressFolder` is the recordings-in-progress folder; the audio movies
// live in its "Audio" folder, apart from the screen recordings' leftovers.
AudioRecordingPorts ports(Platform::Scheduler& scheduler, Platform::UserDefaults& defaults,
                          const QString& inProgressFolder);

// Delivers every unheld movie of the audio folder into `saveFolder` as
// "<Product> Audio <start> (recovered).m4a" and removes it; each is logged.
QList<RecordingsInProgress::Recovered> recoverLeftovers(const QString& audioFolder, const QString& saveFolder);

// Asks whether to throw the recording away: window-modal on a visible window,
// else application-modal and raised; clear of that window (the recording bar,
// which stays above every other window) and wide enough for its title.
// `answer` is told once.
void askDiscard(QWidget* window, std::function<void(bool discard)> answer);

// Where a box of `box` goes beside the bar: centred on it and 12 px clear of
// it, above it when the screen has room there, else below it, kept inside the
// screen's available area.
QPoint besideBar(const QRect& bar, const QSize& box, const QRect& screen);

}  // namespace NebrikShared::AudioRecordingWiring
