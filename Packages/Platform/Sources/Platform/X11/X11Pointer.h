#pragma once
// The pointer's buttons as the X server has them, whichever program holds the
// pointer: during another program's drag this program sees no button events,
// so its own idea of the buttons is stale. Main thread only.
namespace Platform::X11Pointer {

// Whether any mouse button is held now. Without X11 (the offscreen platform),
// the buttons Qt last saw.
bool anyButtonPressed();

}  // namespace Platform::X11Pointer
