#pragma once
// Atoms by name. Interning costs a round trip to the server, so the atoms of
// Qt's connection are kept once known (an atom lives as long as the server);
// another connection, which may talk to another server, is asked every time.
// Main thread only.
#include <cstdint>
#include <string_view>

struct xcb_connection_t;

namespace Platform::X11 {

using Atom = uint32_t;

// The atom of `name` on Qt's connection, created when the server does not know
// it yet; 0 (None) without X11 or when the server does not answer.
Atom atom(std::string_view name);
// The same on any connection (cached only for Qt's).
Atom atom(xcb_connection_t* connection, std::string_view name);

}  // namespace Platform::X11
