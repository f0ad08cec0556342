// The arithmetic of recordings: bit rate, frame rates, sound levels, the encoder's pace and frame slots.
#include "Platform/Recording/RecordingTiming.h"

#include "Platform/Recording/PauseTimeline.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace R = Platform::Recording;

namespace {

TEST(RecordingTiming, BitrateAndItsBounds)
{
    EXPECT_EQ(R::bitrate(1920, 1080, 30), 12'441'600);
    EXPECT_EQ(R::bitrate(640, 480, 30), 3'000'000) << "floor";
    EXPECT_EQ(R::bitrate(2, 2, 1), 3'000'000);
    EXPECT_EQ(R::bitrate(3840, 2160, 60), 60'000'000) << "ceiling";
    EXPECT_EQ(R::bitrate(1280, 720, 30), 5'529'600);
    EXPECT_EQ(R::bitrate(7001, 3001, 1), 4'202'000) << "4 202 000.2 truncated";
}

TEST(RecordingTiming, FrameRatesAreClamped)
{
    EXPECT_EQ(R::clampedFps(0), 1);
    EXPECT_EQ(R::clampedFps(-5), 1);
    EXPECT_EQ(R::clampedFps(30), 30);
    EXPECT_EQ(R::clampedFps(1000), 120);
    EXPECT_EQ(R::PauseTimeline(0, 90000).nominalGap(), 90000) << "a rate of 0 gives one second, not zero";
}

TEST(RecordingTiming, FramesBeforeTheEndOfARecording)
{
    constexpr int64_t open = INT64_MAX;
    struct Case {
        int64_t end;
        int64_t position;
        int frames;
        int expected;
    };
    // Blocks from before sample 0 while the recording has no end yet once
    // overflowed and were dropped whole.
    for (const Case& c : std::vector<Case>{{open, 0, 1024, 1024},
                                           {open, -67, 1024, 1024},
                                           {open, INT64_MIN + 1, 480, 480},
                                           {open, open - 10, 480, 10},
                                           {48000, 47000, 1024, 1000},
                                           {48000, 46976, 1024, 1024},
                                           {48000, 48000, 1024, 0},
                                           {48000, 50000, 1024, 0},
                                           {48000, -500, 1024, 1024},
                                           {0, -100, 1024, 100},
                                           {48000, 1000, 0, 0},
                                           {48000, 1000, -5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.end << " " << c.position << " " << c.frames);
        EXPECT_EQ(R::framesBefore(c.end, c.position, c.frames), c.expected);
    }
}

TEST(PeakLevel, FloatAndIntegerBlocks)
{
    const std::vector<float> silent(64, 0.0f);
    EXPECT_EQ(R::peakLevel(silent.data(), 256, R::SampleFormat::float32), 0.0f);
    std::vector<float> loud(64, 0.0f);
    loud[8] = -0.75f;
    loud[9] = 0.99f;  // not a fourth sample: not looked at
    EXPECT_FLOAT_EQ(*R::peakLevel(loud.data(), 256, R::SampleFormat::float32), 0.75f);
    loud[12] = 3.0f;
    EXPECT_FLOAT_EQ(*R::peakLevel(loud.data(), 256, R::SampleFormat::float32), 1.0f) << "clipped to 1";

    std::vector<int16_t> lowest(32, 0);
    for (size_t i = 0; i < lowest.size(); i += 4)
        lowest[i] = -32768;
    EXPECT_FLOAT_EQ(*R::peakLevel(lowest.data(), 64, R::SampleFormat::signed16), 1.0f);
    EXPECT_EQ(R::peakLevel(lowest.data(), 1, R::SampleFormat::signed16), 0.0f) << "one byte holds no sample";
    EXPECT_EQ(R::peakLevel(loud.data(), 3, R::SampleFormat::float32), 0.0f);
    EXPECT_FALSE(R::peakLevel(loud.data(), 256, R::SampleFormat::other));
    EXPECT_FALSE(R::peakLevel(nullptr, 256, R::SampleFormat::float32));
}

TEST(PeakLevel, ReportsAtMostEveryFiftyMillisecondsWithTheHighestPeak)
{
    R::AudioLevelThrottle throttle;
    EXPECT_FALSE(throttle.offer(0.3f, 0.01));
    EXPECT_FALSE(throttle.offer(0.9f, 0.03));
    EXPECT_FLOAT_EQ(*throttle.offer(0.1f, 0.05), 0.9f);
    EXPECT_FALSE(throttle.offer(0.2f, 0.08));
    EXPECT_FLOAT_EQ(*throttle.offer(0.05f, 0.1), 0.2f) << "the peak was reset after the report";
}

}  // namespace

namespace {

// Waiting-frame counts fed one per taken frame, and the choice after each.
struct PaceCase {
    const char* name;
    std::vector<int> waiting;
    bool fastAtEnd;
};

TEST(EncoderPace, GoesFastWhileFramesPileUpAndBackOnceDrained)
{
    const std::vector<int> calm60(60, 1);
    std::vector<int> busyThenCalm = {4, 5};
    busyThenCalm.insert(busyThenCalm.end(), calm60.begin(), calm60.end());
    std::vector<int> busyThenAlmostCalm = {4, 5};
    busyThenAlmostCalm.insert(busyThenAlmostCalm.end(), 59, 0);
    std::vector<int> calmBroken = {6, 6};
    calmBroken.insert(calmBroken.end(), 40, 0);
    calmBroken.push_back(2);
    calmBroken.insert(calmBroken.end(), 40, 1);
    const std::vector<PaceCase> cases = {
        {"never busy", {0, 1, 3, 2, 3, 1}, false},
        {"one busy look is a blip", {5, 0, 4, 1, 6, 3}, false},
        {"two busy looks in a row", {3, 4, 4}, true},
        {"two seconds near empty drain it", busyThenCalm, false},
        {"one frame short of two seconds", busyThenAlmostCalm, true},
        {"a busier look restarts the count", calmBroken, true},
    };
    for (const auto& c : cases) {
        R::EncoderPace pace(30);
        bool fast = false;
        for (const int n : c.waiting)
            fast = pace.offer(n);
        EXPECT_EQ(fast, c.fastAtEnd) << c.name;
        EXPECT_EQ(pace.fast(), fast) << c.name;
    }
}

}  // namespace

namespace {

constexpr int64_t kSlotNs = 1'000'000'000 / 30;

TEST(FrameSlots, SlotsPassedByUnderLoadAreDroppedNotIdle)
{
    struct Case {
        const char* name;
        int64_t slot;
        int64_t nowNs;
        bool paused;
        int64_t taken;
        int64_t dropped;
    };
    const std::vector<Case> cases = {
        {"on time", 3, 3 * kSlotNs + 1000, false, 3, 0},
        {"late by under a slot", 3, 4 * kSlotNs - 1000, false, 3, 0},
        {"two and a half slots late", 3, 5 * kSlotNs + kSlotNs / 2, false, 5, 2},
        {"paused while late", 3, 5 * kSlotNs + kSlotNs / 2, true, 5, 0},
    };
    for (const auto& c : cases) {
        R::FrameSlots slots(30);
        EXPECT_EQ(slots.catchUp(c.slot, c.nowNs, c.paused), c.taken) << c.name;
        EXPECT_EQ(slots.droppedCount(), c.dropped) << c.name;
    }
}

TEST(FrameSlots, AChangeADroppedSlotCouldNotCarryIsTakenAtTheNext)
{
    R::FrameSlots slots(30);
    EXPECT_TRUE(slots.wants(false)) << "the first slot always takes a frame";
    EXPECT_FALSE(slots.wants(false)) << "a still screen is idle";
    EXPECT_TRUE(slots.wants(true));
    slots.dropped();
    EXPECT_EQ(slots.droppedCount(), 1);
    // Nothing changed since, but the picture the dropped slot should have
    // carried is not in the movie yet.
    EXPECT_TRUE(slots.wants(false));
    EXPECT_FALSE(slots.wants(false));
    slots.owe();
    EXPECT_TRUE(slots.wants(false)) << "a resume takes a frame at once";
    EXPECT_EQ(slots.droppedCount(), 1);
}

}  // namespace
