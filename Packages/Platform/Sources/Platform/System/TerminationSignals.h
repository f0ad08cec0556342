#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit on the main thread.
// A logout ends programs with SIGTERM, so the first signal must let the event
// loop finish its termination work (saving the board); a second signal of the
// same kind ends the process at once with that signal, until the quit reaches
// its bounded wait for the work in flight.
#include <functional>

namespace Platform::TerminationSignals {

// Installs the handlers once. `onSignal` runs on the main thread with the signal
// number for the first signal of each kind; it should quit the event loop.
// Must be called after the QCoreApplication exists. A signal that is ignored
// when this runs (the process was started by nohup) is left ignored.
void install(std::function<void(int signalNumber)> onSignal);

// From now on a repeat of a signal already handled is let go: the quit under
// way ends the process within a bound of its own (the wait for the work in
// flight), and ending it at once would cut that work, a recording's
// delivery, say. Called once the termination work has run.
void absorbRepeats();

// Optional hook run inside the signal handler itself before the hand-off, for
// writing a line with async-signal-safe calls only (write(2) to an open fd).
using SignalSafeHook = void (*)(int signalNumber);
void setSignalSafeHook(SignalSafeHook hook);

}  // namespace Platform::TerminationSignals
