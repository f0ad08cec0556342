#pragma once
// The one rule for the pins an earlier run accepted and a start pins again
// from the journal (PendingPins): which of them are held back, because there
// is evidence that pinning them ends Stikto, and how the others are handed to
// the pin queue, so that an ending implicates only what was being pinned.
//
// What is in flight. A start hands the journal's pins to the pin queue in
// small batches (batchSize), each written to the journal as begun, with this
// run's id, once the queue comes to it and before any of it is read or
// decoded (PendingPins::begin()); once the queue is done with a batch and its
// stickers were first drawn (a crash at a first paint is one of its pinning),
// its pins are written as done (their count cleared), with the next batch's
// mark or at once after the last, and only then is the next batch begun: one
// batch alone is in flight. A batch whose mark cannot be written is not
// pinned, nor is any after it: those pins stay waiting. The run that
// accepted a pin marks nothing: its pinning there does not count.
//
// How each run ended (RunEvidence, previousRun()): in order (it exited,
// or it settled and was not busy with the journal's pins), early (a kill,
// the OOM killer, a lost X server, a power cut, a hang the person ended:
// evidence against no pin), or crashed: a fatal signal of Stikto's own
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), which its handler recorded
// before the signal ended the process.
//
// Which pins are held back (set aside, and offered back to the person):
// - after a crash, the one pin that was alone in flight in that run;
// - a pin in flight at startsInARow starts in a row that pinned it again
//   from the journal and all ended early.
// So one or two kills of such starts never set anything aside, and a pin
// that hangs Stikto stops hanging it after the third time.
//
// After a run that ended early, the pins that were in flight in it are pinned
// one by one, each handed to the queue once the one before is done, so that
// another ending implicates the culprit alone; after a crash in a run whose
// pins in flight are not known (the run that accepted them), every waiting
// pin is. A pin begun at an earlier start but not in flight in the run just
// before, and every pin after an orderly end, counts from nothing again.
#include "StiktoApp/AppLifecycle/RunEvidence.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace StiktoApp {

class PinsInFlight {
public:
    static constexpr int startsInARow = RunEvidence::endsInARow;
    static constexpr int batchSize = 8;

    enum class Ending { orderly, early, crashed };
    struct PreviousRun {
        Ending ending = Ending::orderly;
        // Its id, as its marks name it.
        QString run;
    };
    // How the run before this one ended, as the launch log recorded it.
    static PreviousRun previousRun();
    // Whether a fatal signal is a crash of the program's own kind.
    static bool isCrash(int signal);

    // A waiting pin as the journal marks it: begun at that many starts in a
    // row, the last of them the run named.
    struct Waiting {
        QUuid id;
        int begun = 0;
        QString begunIn;
    };
    struct Plan {
        QList<QUuid> heldBack;
        // Counts to clear before any pin is marked again.
        QList<QUuid> cleared;
        // The others, in the journal's order, each list one batch for the
        // queue: a pin alone when it is pinned one by one.
        QList<QList<QUuid>> batches;
    };
    // The waiting pins in the journal's order.
    static Plan plan(const PreviousRun& previous, const QList<Waiting>& waiting);
};

}  // namespace StiktoApp
