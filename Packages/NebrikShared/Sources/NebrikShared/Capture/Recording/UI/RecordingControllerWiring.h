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

namespace RecordingControllerWiring {

// Over `services` (the presentation may be none). `workFolder` holds the
// movies being written (the in-progress folder); `pickTarget` opens the
// region overlay in its recording mode.
RecordingControllerPorts ports(const RecordingServices& services, Platform::UserDefaults& defaults,
                               const QString& workFolder, decltype(RecordingControllerPorts::pickTarget) pickTarget);

}  // namespace RecordingControllerWiring

}  // namespace NebrikShared
