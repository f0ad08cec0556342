#pragma once
// Raw XInput 2 events of the whole desktop (keys, buttons), read on a connection
// of their own: Qt's connection is read by Qt's event loop only.
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace Platform::X11RawInput {

struct Connection {
    // Owned by the caller, who ends it with xcb_disconnect.
    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    // Generic events whose extension is this one are XInput's.
    uint8_t xinputOpcode = 0;
};

// Connects to the DISPLAY's server and checks for XInput 2. Nothing when the
// program does not run on X11 or any step fails; no connection is left open then.
std::optional<Connection> connect();

// Selects the raw events of `eventMask` (XCB_INPUT_XI_EVENT_MASK_RAW_*; 0 for
// none) of all master devices on the root window, and sends the selection now.
// False when the server refuses it.
bool selectEvents(xcb_connection_t* connection, uint32_t root, uint32_t eventMask);

// connect, then selectEvents; nothing (and no connection left open) when either
// fails.
std::optional<Connection> open(uint32_t eventMask);

}  // namespace Platform::X11RawInput
