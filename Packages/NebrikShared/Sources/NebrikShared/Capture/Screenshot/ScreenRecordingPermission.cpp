#include "NebrikShared/Capture/Screenshot/ScreenRecordingPermission.h"

#include "NebrikShared/Shared/System/SystemPermissions.h"

namespace NebrikShared::ScreenRecordingPermission {

bool isGranted()
{
    return SystemPermission::isGranted(NebrikSystemPermission::screenRecording);
}

bool request()
{
    return isGranted();
}

void openSettings()
{
    SystemPermissions::openSettings(NebrikSystemPermission::screenRecording);
}

}  // namespace NebrikShared::ScreenRecordingPermission
