// The control bar's model: its captions, the meter's fall and the pause.
#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RecordingHUDModelTest, MeterFallsByTheFactorAndLightsCapsulesByThreshold)
{
    RecordingHUDModel model({.showsAudioMeter = true});
    QSignalSpy changes(&model, &RecordingHUDModel::audioLevelChanged);
    const std::pair<float, std::pair<double, int>> reports[] = {
        {0.5f, {0.5, 4}}, {0.f, {0.36, 4}}, {0.f, {0.2592, 3}}, {0.f, {0.186624, 3}}, {0.7f, {0.7, 5}}};
    for (const auto& [report, expected] : reports) {
        model.reportAudioLevel(report);
        EXPECT_NEAR(model.audioLevel(), expected.first, 1e-6) << report;
        EXPECT_EQ(AudioLevelMeterScale::litCount(model.audioLevel()), expected.second) << report;
    }
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(AudioLevelMeterScale::litCount(0.019), 0);
    EXPECT_EQ(AudioLevelMeterScale::litCount(0.02), 1);
}

TEST(RecordingHUDModelTest, PausingEmptiesTheMeterAndSwapsThePauseButton)
{
    RecordingHUDModel model({.showsAudioMeter = true});
    model.reportAudioLevel(0.8f);
    QSignalSpy paused(&model, &RecordingHUDModel::pausedChanged);
    EXPECT_EQ(model.pauseSymbol(), "pause.fill");
    EXPECT_EQ(model.pauseCaption(), L("record.bar.pause"));
    model.setPaused(true);
    EXPECT_EQ(model.audioLevel(), 0);
    EXPECT_EQ(paused.count(), 1);
    EXPECT_EQ(model.pauseSymbol(), "play.fill");
    EXPECT_EQ(model.pauseCaption(), L("record.bar.resume"));
    model.setPaused(true);
    EXPECT_EQ(paused.count(), 1) << "no signal without a change";
}

TEST(RecordingHUDModelTest, CaptionsFollowAvailabilityAndHints)
{
    const QString draw = L("record.bar.annotate");
    RecordingHUDModel plain({});
    EXPECT_EQ(plain.annotateCaption(), draw);
    EXPECT_EQ(plain.stopCaption(), L("record.bar.stop")) << "no parentheses without a hint";

    RecordingHUDModel hinted(
        {.stopShortcutHint = QStringLiteral("Ctrl+Shift+2"), .annotateHoldSymbol = QStringLiteral("⌥")});
    EXPECT_EQ(hinted.annotateCaption(), draw + " · " + L("record.bar.annotateHold", QStringLiteral("⌥")));
    EXPECT_EQ(hinted.stopCaption(), L("record.bar.stop") + " (Ctrl+Shift+2)");
    hinted.setAnnotateAvailable(false);
    EXPECT_EQ(hinted.annotateCaption(), L("record.bar.annotatePresenting")) << "whatever the hold symbol";

    RecordingHUDModel noCamera({.cameraAvailable = false, .cameraOn = true});
    EXPECT_FALSE(noCamera.isCameraOn());
    EXPECT_EQ(noCamera.cameraCaption(), L("record.bar.cameraUnavailable"));
    EXPECT_EQ(noCamera.cameraSymbol(), "person.crop.circle");
    RecordingHUDModel camera({.cameraAvailable = true, .cameraOn = true});
    EXPECT_TRUE(camera.isCameraOn());
    EXPECT_EQ(camera.cameraCaption(), L("record.bar.camera"));
    EXPECT_EQ(camera.cameraSymbol(), "person.crop.circle.fill");
}

TEST(RecordingHUDModelTest, TimeAndFormatBadge)
{
    RecordingHUDModel model({.format = RecordingFormat::gif});
    EXPECT_EQ(model.formatBadge(), "GIF");
    EXPECT_EQ(model.elapsedText(), "0:00");
    model.setElapsed(3725);
    EXPECT_EQ(model.elapsedText(), "62:05") << "minutes are not wrapped into hours";
    EXPECT_EQ(RecordingHUDModel({}).formatBadge(), "MP4");
}
