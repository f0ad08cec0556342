#pragma once
// Work that must reach the disk before the process ends: a picture being
// saved, a recording being finished and delivered, an appended history line.
// The program ends through quick_exit, which waits for no thread, no queue and
// no event still to come; before it, the quit path waits for this work under
// a bound.
//
// A piece of work holds a Hold from its start until it is done; copies share
// the hold, so a chain of steps across threads and the main loop captures it
// in each step and lets go with the last. Any thread.
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace Platform {
class Scheduler;
}

namespace Platform::InFlightWork {

using Hold = std::shared_ptr<const void>;

// Counts one piece of work, named for the log, until the last copy goes.
Hold begin(const QString& what);
// The names of the work held now, one per piece.
QStringList pending();
// Main thread: turns the event loop (the work's steps on the main thread come
// through it) until no work is held or `bound` has passed by `clock`'s
// uptime. A quit asked for again meanwhile (QCoreApplication::exit, which
// ends every event loop running) does not end the wait. True when none is
// left; otherwise standard error names what was cut short and after how long.
bool waitUntilDone(std::chrono::milliseconds bound, const Scheduler& clock);

}  // namespace Platform::InFlightWork
