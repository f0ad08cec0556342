// The host's defaults and the delay rule on a manual clock, and the recording
// and audio rules over every pair of states.
#include "CoordinatorTestRig.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikShared::CoordinatorTests;

namespace {

// A host that overrides nothing.
struct PlainHost : CaptureHost {
    using CaptureHost::CaptureHost;
};

}  // namespace

TEST(CaptureCoordinatorDelay, TheHostDefaultAndTheDelayRunAtOnceLaterOrImmediately)
{
    struct Case {
        double seconds;
        bool runsBeforeReturning;
        double runsAfter;
    };
    const Case cases[] = {{0, true, 0}, {-1, true, 0}, {0.5, false, 0.5}, {1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Platform::ManualScheduler clock;
        PlainHost host(clock);
        Rig withoutHost;
        int hostRuns = 0, delayRuns = 0, coordinatorRuns = 0;
        host.prepareForCapture(c.seconds, [&] { ++hostRuns; });
        CaptureCoordinator::delay(clock, c.seconds, [&] { ++delayRuns; });
        withoutHost.coordinator->prepare(c.seconds, [&] { ++coordinatorRuns; });
        EXPECT_EQ(hostRuns, c.runsBeforeReturning ? 1 : 0);
        EXPECT_EQ(delayRuns, c.runsBeforeReturning ? 1 : 0);
        EXPECT_EQ(coordinatorRuns, c.runsBeforeReturning ? 1 : 0);
        if (c.runsBeforeReturning)
            continue;
        clock.advance(c.runsAfter - 0.01);
        withoutHost.clock.advance(c.runsAfter - 0.01);
        EXPECT_EQ(hostRuns + delayRuns + coordinatorRuns, 0);
        clock.advance(0.01);
        withoutHost.clock.advance(0.01);
        EXPECT_EQ(hostRuns, 1);
        EXPECT_EQ(delayRuns, 1);
        EXPECT_EQ(coordinatorRuns, 1);
    }
    Platform::ManualScheduler clock;
    PlainHost host(clock);
    EXPECT_EQ(host.pinAnchorWindow(), nullptr);
    host.captureDidPin(true);
}

TEST(CaptureCoordinatorDelay, AHostDecidesWhenTheBodyRunsAndAReleasedHostIsSkipped)
{
    struct HoldingHost : CaptureHost {
        using CaptureHost::CaptureHost;
        void prepareForCapture(double, std::function<void()> then) override { held = std::move(then); }
        std::function<void()> held;
    };
    Platform::ManualScheduler hostClock;
    auto host = std::make_unique<HoldingHost>(hostClock);
    Rig rig(host.get());
    int runs = 0;
    rig.coordinator->prepare(0, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    host->held();
    EXPECT_EQ(runs, 1);
    host.reset();
    rig.coordinator->prepare(0, [&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

TEST(CaptureCoordinatorRecording, EveryPairOfStatesGivesTheRulesAnswers)
{
    const RecordingState recordingStates[] = {RecordingState::idle,     RecordingState::countingDown,
                                              RecordingState::starting, RecordingState::recording,
                                              RecordingState::paused,   RecordingState::stopping};
    const AudioState audioStates[] = {AudioState::idle, AudioState::recording, AudioState::paused};
    for (RecordingState r : recordingStates)
        for (AudioState a : audioStates) {
            SCOPED_TRACE(testing::Message() << "recording " << int(r) << ", audio " << int(a));
            const bool screenBusy = r != RecordingState::idle && r != RecordingState::stopping;
            const bool audioBusy = a != AudioState::idle;
            Rig rig;
            rig.recording.current = r;
            rig.audio.current = a;
            EXPECT_EQ(rig.coordinator->isRecording(), screenBusy);
            EXPECT_EQ(rig.coordinator->isRecordingAnything(), screenBusy || audioBusy);

            rig.coordinator->toggleRecording();
            // A running audio recording blocks starting, never stopping.
            EXPECT_EQ(rig.recording.calls.contains("toggle"), screenBusy || !audioBusy);
            rig.coordinator->recordFullScreen();
            EXPECT_TRUE(rig.recording.calls.contains("beginFullScreen"));
            rig.coordinator->toggleRecordingPause();
            EXPECT_EQ(rig.recording.calls.contains("togglePause"), screenBusy);

            rig.coordinator->toggleAudioRecording();
            QStringList expected;
            if (audioBusy)
                expected = {"stop keep"};
            else if (!screenBusy)
                expected = {"start"};
            EXPECT_EQ(rig.audio.calls, expected);
            EXPECT_EQ(rig.hud.calls,
                      audioBusy ? QStringList{"close"} : (screenBusy ? QStringList{} : QStringList{"show"}));
        }
}

TEST(CaptureCoordinatorRecording, TheAudioDisplaysButtonsPauseAndDiscardAsked)
{
    Rig rig;
    rig.coordinator->toggleAudioRecording();
    ASSERT_EQ(rig.hud.calls, QStringList{"show"});
    rig.audio.current = AudioState::recording;
    rig.hud.onPause();
    EXPECT_EQ(rig.audio.current, AudioState::paused);
    rig.coordinator->toggleAudioRecordingPause();
    EXPECT_EQ(rig.audio.current, AudioState::recording);
    EXPECT_EQ(rig.hud.calls.last(), "running");

    // Not confirmed: the recording goes on and the display shows it running.
    rig.audio.confirms = false;
    rig.hud.calls.clear();
    rig.hud.onDiscard();
    EXPECT_EQ(rig.hud.calls, QStringList({"paused", "running"}));
    // Confirmed: discarded, the display closes.
    rig.audio.confirms = true;
    rig.hud.calls.clear();
    rig.coordinator->discardAudioRecording();
    EXPECT_EQ(rig.hud.calls, QStringList({"paused", "close", "running"}));
    EXPECT_EQ(rig.audio.current, AudioState::idle);

    // Idle: pause and discard do nothing.
    rig.audio.calls.clear();
    rig.coordinator->toggleAudioRecordingPause();
    rig.coordinator->discardAudioRecording();
    EXPECT_TRUE(rig.audio.calls.isEmpty());

    // The display's stop keeps the file; released coordinator: nothing.
    rig.audio.current = AudioState::recording;
    rig.hud.onStop();
    EXPECT_EQ(rig.audio.calls.last(), "stop keep");
    rig.coordinator.reset();
    rig.audio.calls.clear();
    rig.hud.onStop();
    rig.hud.onDiscard();
    EXPECT_TRUE(rig.audio.calls.isEmpty());
}

TEST(CaptureCoordinatorRecording, AFailedAudioRecordingIsLoggedClosedAndToldWithThePartialFile)
{
    Rig rig;
    CaptureCoordinator::reportAudioFailure(rig.coordinator->services(), QStringLiteral("no input"),
                                           QStringLiteral("/tmp/rec/Audio 1.m4a.partial"));
    EXPECT_EQ(rig.diagnostics, QStringList{"[Nebrik] audio recording failed: no input"});
    EXPECT_EQ(rig.hud.calls, QStringList{"close"});
    ASSERT_EQ(rig.log.events.size(), 1);
    EXPECT_TRUE(rig.log.events.first().startsWith("toast "));
    EXPECT_TRUE(rig.log.events.first().contains("/tmp/rec/Audio 1.m4a.partial"));
    EXPECT_TRUE(rig.log.events.first().endsWith(" 2.4"));

    rig.log.events.clear();
    CaptureCoordinator::reportAudioFailure(rig.coordinator->services(), QStringLiteral("no input"), std::nullopt);
    ASSERT_EQ(rig.log.events.size(), 1);
    EXPECT_FALSE(rig.log.events.first().contains("%"));
}

TEST(CaptureCoordinatorRecording, AMissingSourceAndALostSoundServerAreToldByName)
{
    Rig rig;
    CaptureCoordinator::reportAudioFailure(rig.coordinator->services(), QStringLiteral("No microphone was found"),
                                           std::nullopt, L("capture.audio.noMicrophone"));
    ASSERT_EQ(rig.log.events.size(), 1);
    EXPECT_EQ(rig.log.events.first(), QStringLiteral("toast %1 3.2").arg(L("capture.audio.noMicrophone")));

    rig.log.events.clear();
    rig.hud.calls.clear();
    CaptureCoordinator::reportSoundServer(rig.coordinator->services(), false);
    CaptureCoordinator::reportSoundServer(rig.coordinator->services(), true);
    EXPECT_EQ(rig.hud.calls, (QStringList{"sound lost", "sound back"}));
    EXPECT_EQ(rig.log.events, (QStringList{QStringLiteral("toast %1 2.4").arg(L("record.toast.soundLost")),
                                           QStringLiteral("toast %1 2.4").arg(L("record.toast.soundBack"))}));
    EXPECT_TRUE(rig.diagnostics.last().contains("the sound server is back"));
}
