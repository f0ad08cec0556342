// The capture toolkit as a program's root makes it: its parts' shared()
// accessors answer with its own parts while it lives and stop the program
// with a message before one was made and after it went.
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(CaptureToolkitDeathTest, ThePartsAreNotAskedForBeforeAToolkitExists)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* message = "was asked for before the composition root made the capture toolkit";
    EXPECT_DEATH(RegionScreenshotController::shared(), message);
    EXPECT_DEATH(ScrollCaptureController::shared(), message);
    EXPECT_DEATH(AudioRecordingController::shared(), message);
    EXPECT_DEATH(AudioRecordingHUD::shared(), message);
    EXPECT_DEATH(PresentationController::shared(), message);
    EXPECT_DEATH(RegionInlineStageServices::shared(), message);
}

TEST(CaptureToolkitDeathTest, TheAccessorsAnswerWithTheToolkitsPartsWhileItLives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Platform::UserDefaults defaults;
    CaptureToolkitServices services = CaptureToolkitServices::system();
    services.defaults = &defaults;
    {
        CaptureToolkit toolkit(services);
        EXPECT_EQ(&RegionScreenshotController::shared(), &toolkit.regions());
        EXPECT_EQ(&ScrollCaptureController::shared(), &toolkit.scroll());
        EXPECT_EQ(&AudioRecordingController::shared(), &toolkit.audio());
        EXPECT_EQ(&AudioRecordingHUD::shared(), &toolkit.audioHUD());
        EXPECT_EQ(&PresentationController::shared(), &toolkit.presentation());
        EXPECT_EQ(&RegionInlineStageServices::shared(), &toolkit.stage());
        EXPECT_EQ(toolkit.stage().defaults, &defaults) << "the stages take the toolkit's services";
        EXPECT_EQ(toolkit.recordingServices().presentation, &toolkit.presentation());
        // The region sessions arm recordings through the toolkit's own hand-off.
        EXPECT_EQ(toolkit.recordingHandOff().recorder(), nullptr);
        EXPECT_DEATH(CaptureToolkit second(services), "a second capture toolkit");
    }
    EXPECT_DEATH(RegionScreenshotController::shared(), "before the composition root made the capture toolkit");
}

TEST(CaptureToolkit, TheRegionSessionsArmRecordingsWithABarOverTheToolkitsDefaults)
{
    Platform::UserDefaults defaults;
    RecordingFormats::savePreferred(RecordingFormat::gif, defaults);
    defaults.set(RecordingArmedModel::pinAfterGIFKey, true);
    CaptureToolkitServices services = CaptureToolkitServices::system();
    services.defaults = &defaults;
    CaptureToolkit toolkit(services);
    RecordingRegionHandOff& handOff = toolkit.recordingHandOff();
    EXPECT_EQ(handOff.recorder(), nullptr) << "nothing records until a recording controller takes the hand-off";
    EXPECT_EQ(handOff.armedFormat(), RecordingFormat::mp4) << "no bar yet: the default";
    EXPECT_FALSE(handOff.armedPinAfterGIF());

    QWidget region;
    QWidget* bar = handOff.makeArmedBar({}, &region);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &region);
    EXPECT_EQ(handOff.armedFormat(), RecordingFormat::gif)
        << "the bar holds the options stored in the toolkit's defaults";
    EXPECT_TRUE(handOff.armedPinAfterGIF());
}
