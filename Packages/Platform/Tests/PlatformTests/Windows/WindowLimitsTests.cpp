// What the X server is told: input regions in its pixels and window geometry
// within its 16-bit limits.
#include "Platform/Windows/InputRegion.h"
#include "Platform/Windows/WindowSizeLimit.h"

#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using Platform::InputRegion;
namespace Limit = Platform::WindowSizeLimit;

namespace {

using TestSupport::PrintTo;

struct RegionCase {
    const char* name;
    InputRegion region;
    QSize windowSize;
    double ratio;
    std::optional<QList<QRect>> expected;
};

class InputRegions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(InputRegions, BecomeServerRectangles)
{
    const RegionCase& c = GetParam();
    EXPECT_EQ(c.region.nativeRectangles(c.windowSize, c.ratio), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputRegions,
    ::testing::Values(RegionCase{"wholeIsLeftToTheServer", InputRegion::whole(), {300, 200}, 1, std::nullopt},
                      RegionCase{"noneIsNoRectangleAtAll", InputRegion::none(), {300, 200}, 2, QList<QRect>{}},
                      RegionCase{"rectanglesScaleToDevicePixels",
                                 InputRegion::rectangles(QRegion(10, 20, 30, 40)),
                                 {300, 200},
                                 2,
                                 QList<QRect>{{20, 40, 60, 80}}},
                      RegionCase{"fractionalScalingCoversEveryTouchedPixel",
                                 InputRegion::rectangles(QRegion(1, 1, 3, 3)),
                                 {300, 200},
                                 1.5,
                                 QList<QRect>{{1, 1, 5, 5}}},
                      RegionCase{"marginsFollowTheWindowSize",
                                 InputRegion::insideMargins({10, 12, 14, 16}),
                                 {300, 200},
                                 1,
                                 QList<QRect>{{10, 12, 276, 172}}},
                      RegionCase{"marginsWiderThanTheWindowLeaveNothing",
                                 InputRegion::insideMargins({60, 0, 60, 0}),
                                 {100, 80},
                                 1,
                                 QList<QRect>{}},
                      RegionCase{"aBadRatioCountsAsOne",
                                 InputRegion::rectangles(QRegion(5, 5, 10, 10)),
                                 {100, 80},
                                 std::numeric_limits<double>::quiet_NaN(),
                                 QList<QRect>{{5, 5, 10, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputRegion, ARegionOfSeveralRectanglesKeepsThemApart)
{
    const QRegion cross = QRegion(0, 10, 30, 10) + QRegion(10, 0, 10, 30);
    const auto rectangles = InputRegion::rectangles(cross).nativeRectangles({30, 30}, 1);
    ASSERT_TRUE(rectangles.has_value());
    QRegion covered;
    for (const QRect& r : *rectangles)
        covered += r;
    EXPECT_EQ(covered, cross);
    EXPECT_TRUE(InputRegion::insideMargins({1, 1, 1, 1}).followsSize());
    EXPECT_FALSE(InputRegion::rectangles(cross).followsSize());
}

struct GeometryCase {
    const char* name;
    QRect geometry;
    double ratio;
    QRect expected;
};

class WindowGeometryLimits : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometryLimits, StayWithinWhatXCanHold)
{
    const GeometryCase& c = GetParam();
    EXPECT_EQ(Limit::bounded(c.geometry, c.ratio), c.expected);
    EXPECT_EQ(Limit::bounded(c.geometry.size(), c.ratio), c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowGeometryLimits,
                         ::testing::Values(GeometryCase{.name = "ordinaryGeometryIsKept",
                                                        .geometry = {100, -50, 640, 480},
                                                        .ratio = 1,
                                                        .expected = {100, -50, 640, 480}},
                                           GeometryCase{.name = "aHugeImageIsCut",
                                                        .geometry = {0, 0, 100000, 40000},
                                                        .ratio = 1,
                                                        .expected = {0, 0, 32767, 32767}},
                                           GeometryCase{.name = "theLimitItselfFits",
                                                        .geometry = {0, 0, 32767, 1},
                                                        .ratio = 1,
                                                        .expected = {0, 0, 32767, 1}},
                                           GeometryCase{.name = "doubleScalingHalvesTheLimit",
                                                        .geometry = {0, 0, 20000, 300},
                                                        .ratio = 2,
                                                        .expected = {0, 0, 16383, 300}},
                                           GeometryCase{.name = "anEmptySizeBecomesOnePixel",
                                                        .geometry = {10, 10, 0, -5},
                                                        .ratio = 1,
                                                        .expected = {10, 10, 1, 1}},
                                           GeometryCase{.name = "farAwayPositionsStopAtTheEdge",
                                                        .geometry = {40000, -40000, 10, 10},
                                                        .ratio = 1,
                                                        .expected = {32767, -32768, 10, 10}},
                                           GeometryCase{.name = "positionsScaleToo",
                                                        .geometry = {-20000, 20000, 10, 10},
                                                        .ratio = 2,
                                                        .expected = {-16384, 16383, 10, 10}},
                                           GeometryCase{.name = "aRatioBelowOneCountsAsOne",
                                                        .geometry = {0, 0, 50000, 10},
                                                        .ratio = 0.5,
                                                        .expected = {0, 0, 32767, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
