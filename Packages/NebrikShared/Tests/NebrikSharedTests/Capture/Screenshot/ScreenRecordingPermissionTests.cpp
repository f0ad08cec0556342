// The screen-recording permission as the Linux session grants it.
#include "NebrikShared/Capture/Screenshot/ScreenRecordingPermission.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(ScreenRecordingPermission, WithoutAnXConnectionItIsNeitherGrantedNorGrantable)
{
    // The unit tests run on the offscreen platform: no X server to reach.
    EXPECT_FALSE(ScreenRecordingPermission::isGranted());
    EXPECT_FALSE(ScreenRecordingPermission::request());
}
