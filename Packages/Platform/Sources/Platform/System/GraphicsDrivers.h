#pragma once
// Mesa unloads its DRI driver when the display connection closes, before the
// leak checker of a sanitized build runs at exit: blocks the driver still holds
// through its own globals would then be reported as leaked, from an unknown
// module no suppression can name. A sanitized program calls this when its event
// loop has ended, so every driver that a web page or a video brought in stays
// loaded until the process ends and what it holds stays reachable.
namespace Platform::GraphicsDrivers {

void keepLoadedUntilExit();

}  // namespace Platform::GraphicsDrivers
