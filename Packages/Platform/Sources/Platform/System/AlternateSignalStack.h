#pragma once
// A signal stack of the calling thread's own, so that a handler installed with
// SA_ONSTACK (the crash report) still runs when that thread's stack is used up:
// without one, a stack overflow on a worker ends the process before its
// handler can record the crash. The main thread gets one with the crash
// handlers; each worker that pins, decodes or reads asks for its own.
namespace Platform::AlternateSignalStack {

// Gives the calling thread an alternate signal stack when it has none; it is
// let go when the thread ends. Any thread; cheap after a thread's first call.
// Without memory for it, the thread goes on as it was.
void ensureForThisThread();

}  // namespace Platform::AlternateSignalStack
