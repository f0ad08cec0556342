// The armed model's camera check and beep are the camera controller's.
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"

namespace NebrikShared {

RecordingArmedModel::Services RecordingArmedModel::standardServices()
{
    return {&RecordingCameraController::prepareCamera, &RecordingCameraController::playBeep, std::nullopt};
}

}  // namespace NebrikShared
