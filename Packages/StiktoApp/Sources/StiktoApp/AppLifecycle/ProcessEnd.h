#pragma once
// How the program ends once its termination work has run: at once. Taking
// down thousands of sticker windows one by one would cost the X server a round
// trip each, minutes in all: the server takes them down with the connection.
namespace Platform {
class UserDefaults;
}  // namespace Platform

namespace StiktoApp {

// Writes the settings changed in the last turns of the event loop (their
// queued write would never run, nor would the defaults' destructor), flushes
// the standard streams, and ends the process with `status`, running no
// destructor.
[[noreturn]] void endProcessAtOnce(Platform::UserDefaults& defaults, int status);

}  // namespace StiktoApp
