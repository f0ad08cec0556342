// The arithmetic of recordings: bit rate, paused stretches, sound levels.
#include "Platform/Recording/RecordingTiming.h"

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

constexpr int64_t kScale = 90000;
int64_t seconds(double s)
{
    return std::llround(s * kScale);
}

TEST(PauseTimeline, APauseIsCutToOneFrameInterval)
{
    R::PauseTimeline timeline(30, kScale);
    EXPECT_EQ(timeline.adjusted(seconds(9.9)), seconds(9.9));
    EXPECT_EQ(timeline.adjusted(seconds(10)), seconds(10));
    timeline.markResumeBoundary();
    EXPECT_EQ(timeline.adjusted(seconds(13)), seconds(10) + 3000);
    EXPECT_EQ(timeline.currentOffset(), seconds(3) - 3000) << "3 − 1/30 s";
    EXPECT_EQ(timeline.adjusted(seconds(13.5)), seconds(10.5) + 3000) << "later frames keep their spacing";
    EXPECT_EQ(timeline.offsetIn(48000), 144000 - 1600) << "the same offset for the sound";
}

TEST(PauseTimeline, OffsetsOfTwoGapsAddUp)
{
    R::PauseTimeline timeline(30, kScale);
    timeline.adjusted(seconds(1));
    timeline.markResumeBoundary();
    timeline.adjusted(seconds(3));
    timeline.markResumeBoundary();
    timeline.adjusted(seconds(6));
    EXPECT_EQ(timeline.currentOffset(), (seconds(2) - 3000) + (seconds(3) - 3000));
}

TEST(PauseTimeline, MarksWithoutEffect)
{
    R::PauseTimeline noEarlierSample(30, kScale);
    noEarlierSample.markResumeBoundary();
    EXPECT_EQ(noEarlierSample.adjusted(seconds(5)), seconds(5));
    EXPECT_EQ(noEarlierSample.currentOffset(), 0);
    noEarlierSample.adjusted(seconds(8));
    EXPECT_EQ(noEarlierSample.currentOffset(), 0) << "the mark was cleared by the first sample";

    R::PauseTimeline shortGap(30, kScale);
    shortGap.adjusted(seconds(1));
    shortGap.markResumeBoundary();
    EXPECT_EQ(shortGap.adjusted(seconds(1) + 3000), seconds(1) + 3000);
    EXPECT_EQ(shortGap.currentOffset(), 0);

    R::PauseTimeline unmarked(30, kScale);
    unmarked.adjusted(seconds(1));
    EXPECT_EQ(unmarked.adjusted(seconds(4)), seconds(4)) << "a still screen is no pause";
}

TEST(PauseTimeline, AKnownPauseCutsExactlyItsStretch)
{
    // A still screen: one frame at 1 s, paused from 2 s to 5 s, the next
    // frame at 6 s. The picture before the pause keeps its second.
    R::PauseTimeline still(30, kScale);
    EXPECT_EQ(still.adjusted(seconds(1)), seconds(1));
    still.markPause(seconds(2), seconds(5));
    EXPECT_TRUE(still.awaitsResume());
    EXPECT_EQ(still.adjusted(seconds(1.5)), seconds(1.5)) << "a frame from before the pause, encoded late";
    EXPECT_EQ(still.currentOffset(), 0);
    EXPECT_EQ(still.adjusted(seconds(6)), seconds(3));
    EXPECT_FALSE(still.awaitsResume());
    EXPECT_EQ(still.offsetIn(48000), 3 * 48000);

    // Two pauses before any frame after the first: both are cut.
    R::PauseTimeline twice(30, kScale);
    twice.adjusted(0);
    twice.markPause(seconds(1), seconds(2));
    twice.markPause(seconds(3), seconds(5));
    EXPECT_EQ(twice.adjusted(seconds(6)), seconds(3));

    // A pause of no length and an end while the pause is pending.
    R::PauseTimeline empty(30, kScale);
    empty.adjusted(0);
    empty.markPause(seconds(2), seconds(2));
    EXPECT_FALSE(empty.awaitsResume());
    EXPECT_EQ(empty.adjusted(seconds(4)), seconds(4));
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

constexpr int64_t kMs = 1'000'000;

// One read of a source: its block size, when it arrived (ms after the
// start), and where it must go (samples since the start; -1: right after the
// block before it). `fill` > 0 instead places silence up to that sample and
// `restart` opens the source again.
struct Read {
    int frames;
    int64_t atMs;
    int64_t expected = -1;
    int64_t fill = 0;
    bool restart = false;
};
struct ClockCase {
    const char* name;
    std::vector<Read> reads;
};

std::vector<Read> onTime(int from, int count, int64_t firstAtMs)
{
    std::vector<Read> reads;
    for (int i = 0; i < count; ++i)
        reads.push_back({480, firstAtMs + 10 * (from + i)});
    return reads;
}

std::vector<Read> joined(std::initializer_list<std::vector<Read>> parts)
{
    std::vector<Read> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(SoundClock, EverySampleDeliveredIsKeptAndGapsKeepTheirLength)
{
    // 2 s of a 44.1 kHz source resampled to 48 kHz, handed over at the start
    // of the 2 s it covers, in the chunks PulseAudio's sine source gives; the
    // second burst comes 300 ms late, as on a loaded machine.
    std::vector<Read> bursts;
    for (int burst = 0; burst < 3; ++burst) {
        int left = 96000;
        for (int i = 0; left > 0; ++i) {
            const int chunk = std::min(left, i % 3 == 2 ? 689 : 8056);
            bursts.push_back({chunk, 5 + 2000 * burst + (burst == 1 ? 300 : 0) + i / 4});
            left -= chunk;
        }
    }
    const std::vector<ClockCase> cases = {
        // The first alone says sample 0 was taken at 30 ms; the second, read
        // with it, goes after it rather than over it.
        {"two blocks read together", {{480, 40, 30 * 48}, {480, 40, 40 * 48}}},
        {"blocks on time", joined({{{480, 40, 30 * 48}}, onTime(1, 99, 40)})},
        {"held up 300 ms, then read at once",
         joined({{{480, 40, 30 * 48}}, onTime(1, 50, 40), std::vector<Read>(30, Read{480, 40 + 10 * 80})})},
        {"a block a little late", {{480, 40, 30 * 48}, {480, 50}, {480, 120}, {480, 130}}},
        {"nothing for four seconds",
         joined({{{480, 40, 30 * 48}}, onTime(1, 9, 40), {{480, 4140, 4130 * 48}}, onTime(411, 3, 40)})},
        {"a thread held up for two seconds reads a backlog",
         joined({{{480, 40, 30 * 48}}, onTime(1, 9, 40), std::vector<Read>(200, Read{480, 2140})})},
        {"handed over seconds ahead of time", bursts},
        {"a source opened again after silence was placed",
         joined({{{480, 40, 30 * 48}},
                 onTime(1, 9, 40),
                 {{0, 1500, -1, 1500 * 48}},
                 {{0, 1500, -1, 0, true}, {480, 1510, 1500 * 48}, {480, 1520}}})},
        {"opened again later than the silence reached",
         joined({{{480, 40, 30 * 48}}, {{0, 500, -1, 500 * 48}}, {{0, 500, -1, 0, true}, {480, 1010, 1000 * 48}}})},
    };
    const int64_t start = 1000 * kMs;
    for (const auto& c : cases) {
        R::SoundClock clock;
        int64_t first = 0;
        int64_t end = 0;
        int64_t kept = 0;
        int64_t silence = 0;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            const Read& read = c.reads[i];
            if (read.restart) {
                clock.restart();
                continue;
            }
            if (read.fill > 0) {
                silence += read.fill - end;
                clock.filledTo(read.fill);
                end = read.fill;
                continue;
            }
            const int64_t position = clock.positionOf(read.frames, start + read.atMs * kMs, start);
            if (read.expected >= 0) {
                EXPECT_EQ(position, read.expected) << c.name << ", read " << i;
            } else if (i > 0) {
                EXPECT_EQ(position, end) << c.name << ", read " << i << " follows the one before";
            }
            if (i == 0)
                first = position;
            else if (position > end)
                silence += position - end;
            EXPECT_GE(position, i == 0 ? position : end) << c.name << ", read " << i << " goes back";
            end = position + read.frames;
            kept += read.frames;
        }
        EXPECT_EQ(end - first, kept + silence) << c.name << ": nothing overlaps";
    }
}

TEST(SoundGaps, EachLossIsLoggedFromWhereItWentToWhereItCameBack)
{
    R::SoundGaps gaps;
    EXPECT_FALSE(gaps.back(100)) << "nothing was lost";
    gaps.lost(48000);
    gaps.lost(60000);
    EXPECT_TRUE(gaps.isLost());
    const auto first = gaps.back(48000 * 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->from, 48000) << "a second loss while lost changes nothing";
    EXPECT_EQ(first->to, 48000 * 3);
    gaps.lost(48000 * 5);
    ASSERT_TRUE(gaps.back(48000 * 5 + 4800));
    EXPECT_FALSE(gaps.isLost());
    EXPECT_EQ(gaps.gaps().size(), 2u);
    EXPECT_EQ(gaps.total(), 48000 * 2 + 4800);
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
