// The laser trail on its own: what it asks of its owner, ageing, smoothing
// and its ribbon.
#include "NebrikShared/Capture/Annotation/Live/LiveLaserTrail.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

using NebrikShared::LiveLaserTrail;
using Sample = LiveLaserTrail::Sample;

namespace {

struct Owner {
    Platform::ManualScheduler clock;
    QList<bool> ticking;
    int redraws = 0;
    LiveLaserTrail trail{clock, {[this](bool on) { ticking.append(on); }, [this] { ++redraws; }}};
};

}  // namespace

// The tick is wanted while samples live and given back with the last one, by
// ageing or by clearing; a tick over nothing draws nothing.
TEST(LiveLaserTrail, WantsItsTickOnlyWhileSamplesLive)
{
    Owner owner;
    owner.trail.tick();
    EXPECT_EQ(owner.redraws, 0);
    owner.trail.beginStroke();
    owner.trail.append({10, 10});
    owner.trail.append({30, 10});
    EXPECT_EQ(owner.redraws, 2);
    ASSERT_FALSE(owner.ticking.isEmpty());
    EXPECT_TRUE(owner.ticking.last());
    owner.clock.advance(LiveLaserTrail::lifetime + 0.01);
    owner.trail.tick();
    EXPECT_TRUE(owner.trail.strokes().isEmpty());
    EXPECT_FALSE(owner.ticking.last());
    EXPECT_EQ(owner.redraws, 3);   // the frame without the samples that went
    owner.trail.append({50, 50});  // without a press: a stroke of its own
    ASSERT_EQ(owner.trail.strokes().size(), 1);
    EXPECT_TRUE(owner.ticking.last());
    owner.trail.clear();
    EXPECT_TRUE(owner.trail.strokes().isEmpty());
    EXPECT_FALSE(owner.ticking.last());
}

TEST(LiveLaserTrail, HalfWidthShrinksWithAge)
{
    EXPECT_EQ(LiveLaserTrail::halfWidth(0), 4.0);
    EXPECT_NEAR(LiveLaserTrail::halfWidth(0.3), 2.64, 0.005);
    EXPECT_EQ(LiveLaserTrail::halfWidth(0.55), 1.5);
    EXPECT_EQ(LiveLaserTrail::halfWidth(2), 1.5);
}

TEST(LiveLaserTrail, SmoothingPassesThroughEverySample)
{
    const QList<Sample> two{{{0, 0}, 0}, {{10, 0}, 1}};
    EXPECT_EQ(LiveLaserTrail::smoothed(two, 4), two);
    const QList<Sample> three{{{0, 0}, 0}, {{10, 10}, 1}, {{20, 0}, 2}};
    const QList<Sample> smooth = LiveLaserTrail::smoothed(three, 4);
    ASSERT_EQ(smooth.size(), 9);
    EXPECT_EQ(smooth[0], three[0]);
    EXPECT_EQ(smooth[4], three[1]);
    EXPECT_EQ(smooth[8], three[2]);
    EXPECT_DOUBLE_EQ(smooth[2].at, 0.5);
    EXPECT_EQ(LiveLaserTrail::smoothed(three, 1), three);
}

TEST(LiveLaserTrail, RibbonIsAsWideAsTheSamplesAreYoung)
{
    const QList<Sample> line{{{0, 50}, 1.0}, {{100, 50}, 1.0}};
    const QPainterPath ribbon = LiveLaserTrail::ribbon(line, 1.0);
    EXPECT_EQ(ribbon.boundingRect(), QRectF(0, 46, 100, 8));
    EXPECT_TRUE(LiveLaserTrail::ribbon({}, 0).isEmpty());
}
