// The camera bubble's geometry, in points with y up: how large it may be, where
// its box sits, how drags snap, and which part of the camera picture it shows.
#include "NebrikShared/Capture/Recording/RecordingCameraFraming.h"
#include "NebrikShared/Capture/Recording/RecordingCameraLayout.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Layout = RecordingCameraLayout;
namespace Framing = RecordingCameraFraming;

TEST(RecordingCameraLayout, LargestSideByShape)
{
    // Width limit min(948, 700), height limit min(548, 420).
    const QSizeF region(1000, 600);
    EXPECT_EQ(Layout::maximumSide(RecordingCameraShape::circle, region), 420);
    EXPECT_EQ(Layout::maximumSide(RecordingCameraShape::square, region), 420);
    EXPECT_EQ(Layout::maximumSide(RecordingCameraShape::wide, region), 700);
    EXPECT_DOUBLE_EQ(Layout::maximumSide(RecordingCameraShape::classic, region), 560);
    EXPECT_EQ(Layout::maximumSide(RecordingCameraShape::circle, {40, 40}), 0);
}

TEST(RecordingCameraLayout, SidesAreClampedIntoWhatTheRegionHolds)
{
    const QSizeF hd(1920, 1080);
    EXPECT_FALSE(Layout::clampedSide(160, RecordingCameraShape::circle, {100, 100}));
    EXPECT_FALSE(Layout::contentSize(RecordingCameraShape::circle, 160, {100, 100}));
    EXPECT_EQ(Layout::clampedSide(50, RecordingCameraShape::circle, hd), 72);
    EXPECT_EQ(Layout::clampedSide(1000, RecordingCameraShape::circle, hd), 756);
    EXPECT_EQ(Layout::clampedSide(160.4, RecordingCameraShape::circle, hd), 160);

    EXPECT_EQ(Layout::contentSize(RecordingCameraShape::wide, 160, hd), QSizeF(160, 90));
    EXPECT_FALSE(Layout::contentSize(RecordingCameraShape::wide, 60, hd));
    EXPECT_EQ(Layout::boxSize({160, 90}), QSizeF(180, 110));
}

TEST(RecordingCameraLayout, FrameAndItsInverse)
{
    const QRectF region(100, 200, 800, 600);
    const QSizeF box(180, 180);
    // Travel 588 by 388: the bottom-right inset corner.
    EXPECT_EQ(Layout::frame({1, 0}, box, region), QRectF(704, 216, 180, 180));
    EXPECT_EQ(Layout::frame({1.7, -0.2}, box, region), QRectF(704, 216, 180, 180));
    EXPECT_EQ(Layout::frame({0.5, 1}, box, region), QRectF(410, 604, 180, 180));
    EXPECT_EQ(Layout::relative({704, 216}, box, region), QPointF(1, 0));
    EXPECT_EQ(Layout::relative({410, 604}, box, region), QPointF(0.5, 1));
    // A box as wide as the inner area cannot travel: relative 0, at the inset corner.
    EXPECT_EQ(Layout::relative({500, 216}, {768, 180}, region).x(), 0);
    EXPECT_EQ(Layout::frame({1, 0}, {900, 180}, region).topLeft(), QPointF(116, 216));
}

TEST(RecordingCameraLayout, DragsSnapToEdgesAndTheMiddle)
{
    const QRectF region(100, 200, 800, 600);
    const QSizeF box(180, 180);  // travel 588 on x
    const std::pair<double, double> cases[] = {
        {0.97, 1},                // 17.6 points from the edge
        {0.96, 0.96},             // 23.5 points: stays
        {0.49, 0.5},  {-0.3, 0},  // near nothing: clamped
        {1.4, 1},
    };
    for (const auto& [from, to] : cases)
        EXPECT_DOUBLE_EQ(Layout::snapped({from, 0.25}, box, region).x(), to) << from;
    EXPECT_EQ(Layout::snapped({0.3, 0.3}, {900, 900}, region), QPointF(0, 0));
}

TEST(RecordingCameraFraming, CropForAspectZoomAndPan)
{
    const QSizeF hd(1920, 1080);
    EXPECT_EQ(Framing::cropRect(hd, 1, 1, {}), QRectF(420, 0, 1080, 1080));
    EXPECT_EQ(Framing::cropRect(hd, 1, 2, {1, 0}), QRectF(1380, 270, 540, 540));
    EXPECT_EQ(Framing::cropRect(hd, 1, 4, {}), Framing::cropRect(hd, 1, 2.5, {}));
    EXPECT_EQ(Framing::cropRect(hd, 1, 0.5, {}), Framing::cropRect(hd, 1, 1, {}));
    EXPECT_EQ(Framing::cropRect(hd, 0.5625, 2, {}), QRectF(480, 270, 960, 540));
    EXPECT_EQ(Framing::cropRect(hd, 1, 1, {5, -5}), Framing::cropRect(hd, 1, 1, {1, -1}));
    EXPECT_TRUE(Framing::cropRect({0, 1080}, 1, 1, {}).isEmpty());
    EXPECT_TRUE(Framing::cropRect(hd, 0, 1, {}).isEmpty());
    EXPECT_EQ(Framing::freedom(hd, 1, 1), QSizeF(420, 0));
}

TEST(RecordingCameraFraming, PanningFollowsThePointer)
{
    const QSizeF hd(1920, 1080);
    const QPointF moved = Framing::pannedBy({10, 0}, {}, hd, 1, 1, {160, 160}, false);
    EXPECT_NEAR(moved.x(), -0.1607, 0.0001);
    EXPECT_EQ(moved.y(), 0);  // no vertical freedom at zoom 1
    EXPECT_NEAR(Framing::pannedBy({10, 0}, {}, hd, 1, 1, {160, 160}, true).x(), 0.1607, 0.0001);
    EXPECT_EQ(Framing::pannedBy({-10000, 0}, {}, hd, 1, 1, {160, 160}, false), QPointF(1, 0));
    EXPECT_EQ(Framing::pannedBy({10, 10}, {0.2, 0}, hd, 1, 1, {0, 160}, false), QPointF(0.2, 0));
}

TEST(RecordingCameraFraming, TargetPixelSize)
{
    EXPECT_EQ(Framing::targetPixelSize({160, 90}, 120, 0.5625, 2), QSizeF(320, 180));
    EXPECT_EQ(Framing::targetPixelSize({}, 120, 0.5625, 2), QSizeF(240, 135));
    EXPECT_EQ(Framing::targetPixelSize({160, 90}, 120, 0.5625, 0.5), QSizeF(160, 90));
    EXPECT_EQ(Framing::targetPixelSize({}, 0.4, 1, 1), QSizeF(2, 2));
}
