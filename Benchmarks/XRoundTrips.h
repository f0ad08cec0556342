#pragma once
// Counts the main thread's waits for the X server: every reply or request
// check that libxcb waits for (whoever asks: Qt or us). A turn of the event
// loop lasts at least its round trips times the server's latency, so the most
// round trips in one turn tells, apart from the machine's load, how long a
// D-Bus call or the tray menu can be kept waiting.
//
// The counting wrappers are defined in XRoundTrips.cpp; the benchmark program
// exports them (-rdynamic), so libxcb's own calls reach them first.
#include <cstdint>
#include <vector>

namespace XRoundTrips {

// Round trips the calling thread has waited for since it started.
std::uint64_t ofThisThread();

// While on, each wait of the calling thread keeps its caller's stack (return
// addresses, innermost first) until takeStacks() hands them over.
void keepStacks(bool on);
std::vector<std::vector<void*>> takeStacks();

}  // namespace XRoundTrips
