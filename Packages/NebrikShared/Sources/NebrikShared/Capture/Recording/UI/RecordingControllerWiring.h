#pragma once
// The recording controller's ports on this desktop: the capture engine, the
// camera bubble, the chrome windows, delivery on a worker, the clipboard,
// the file manager, toasts and the beep.
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"
#include "NebrikShared/Capture/Recording/RecordingServices.h"

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class AnnotationTooltip;
class RecordingController;
struct RecordingHandOff;

namespace RecordingControllerWiring {

// Over `services` (the presentation may be none). `workFolder` holds the
// movies being written (the in-progress folder); `pickTarget` opens the
// region overlay in its recording mode.
RecordingControllerPorts ports(const RecordingServices& services, Platform::UserDefaults& defaults,
                               const QString& workFolder, decltype(RecordingControllerPorts::pickTarget) pickTarget);

// Lets the region overlay start recordings on the controller through
// `handOff` and hand the armed camera preview over to it (or end it).
void installHandOff(RecordingController& controller, RecordingHandOff& handOff);

// Gives the region overlay, through `handOff`, the armed bar over its options
// (stored in `defaults`) and the camera and effects previews over an armed
// region. The bars show their tips in `tooltip`; none: each bar has its own.
void installArmedBar(RecordingHandOff& handOff, const RecordingServices& services, Platform::UserDefaults& defaults,
                     AnnotationTooltip* tooltip = nullptr);

}  // namespace RecordingControllerWiring

}  // namespace NebrikShared
