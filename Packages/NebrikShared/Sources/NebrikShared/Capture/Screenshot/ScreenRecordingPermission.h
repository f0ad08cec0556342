#pragma once
// The screen-recording permission on its own, for the capture toolkit. On Linux
// the session decides (see SystemPermissions): granted on a native X11 session,
// not under XWayland; there is nothing to request and no pane to open.
namespace NebrikShared::ScreenRecordingPermission {

bool isGranted();
// No request exists: answers isGranted().
bool request();
// No settings pane exists: does nothing.
void openSettings();

}  // namespace NebrikShared::ScreenRecordingPermission
