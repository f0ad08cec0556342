// The timeline that cuts paused stretches out of a recording.
#include "Platform/Recording/PauseTimeline.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace R = Platform::Recording;

namespace {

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

}  // namespace
