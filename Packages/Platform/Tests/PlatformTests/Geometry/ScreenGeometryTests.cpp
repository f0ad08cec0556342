// y-up model geometry (origin at the primary screen's bottom-left corner) and
// Qt's top-left global coordinates.
#include "Platform/Geometry/ScreenGeometry.h"

#include "TestSupport/TestSupport.h"
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>
#include <ostream>

namespace SG = Platform::ScreenGeometry;

namespace {

using TestSupport::PrintTo;

// A wide screen on the left and the primary screen (2560x1440) to its right,
// 120 px lower: the primary's top-left is Qt (1920, 120), its bottom-left
// Qt (1920, 1560).
const QRectF kPrimary(1920, 120, 2560, 1440);

struct PointCase {
    const char* name;
    QPointF yUp;
    QPointF qt;
};

class ScreenGeometryPoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(ScreenGeometryPoints, ConvertBothWays)
{
    EXPECT_EQ(SG::toQt(GetParam().yUp, kPrimary), GetParam().qt);
    EXPECT_EQ(SG::fromQt(GetParam().qt, kPrimary), GetParam().yUp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenGeometryPoints,
    ::testing::Values(PointCase{.name = "originIsPrimaryBottomLeft", .yUp = {0, 0}, .qt = {1920, 1560}},
                      PointCase{.name = "primaryTopLeft", .yUp = {0, 1440}, .qt = {1920, 120}},
                      PointCase{.name = "primaryTopRight", .yUp = {2560, 1440}, .qt = {4480, 120}},
                      PointCase{.name = "insidePrimary", .yUp = {100.5, 200.25}, .qt = {2020.5, 1359.75}},
                      PointCase{.name = "rootWindowOrigin", .yUp = {-1920, 1560}, .qt = {0, 0}},
                      PointCase{.name = "belowPrimaryOnLeftScreen", .yUp = {-10, -20}, .qt = {1910, 1580}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RectCase {
    const char* name;
    QRectF yUp;
    QRectF qt;
};

class ScreenGeometryRects : public ::testing::TestWithParam<RectCase> {};

TEST_P(ScreenGeometryRects, KeepSizeAndMoveTheOriginCorner)
{
    EXPECT_EQ(SG::toQt(GetParam().yUp, kPrimary), GetParam().qt);
    EXPECT_EQ(SG::fromQt(GetParam().qt, kPrimary), GetParam().yUp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenGeometryRects,
    ::testing::Values(RectCase{.name = "wholePrimary", .yUp = {0, 0, 2560, 1440}, .qt = {1920, 120, 2560, 1440}},
                      // A 300x400 window whose bottom-left is 100 right of and 200 above the origin.
                      RectCase{.name = "windowOnPrimary", .yUp = {100, 200, 300, 400}, .qt = {2020, 960, 300, 400}},
                      RectCase{.name = "windowOnLeftScreen", .yUp = {-1900, 500, 200, 100}, .qt = {20, 960, 200, 100}},
                      RectCase{.name = "emptyRect", .yUp = {10, 10, 0, 0}, .qt = {1930, 1550, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenGeometry, RoundTripsArbitraryValues)
{
    for (const QRectF& primary : {QRectF(0, 0, 1920, 1080), kPrimary, QRectF(-1280, -300, 1280, 1024)}) {
        for (const QPointF& p : {QPointF(0, 0), QPointF(-333.25, 77.5), QPointF(5000, -4000)}) {
            EXPECT_EQ(SG::fromQt(SG::toQt(p, primary), primary), p);
            EXPECT_EQ(SG::toQt(SG::fromQt(p, primary), primary), p);
        }
        const QRectF r(12.5, -40, 640, 480);
        EXPECT_EQ(SG::fromQt(SG::toQt(r, primary), primary), r);
        // The rectangle's corners go where its points go.
        EXPECT_EQ(SG::toQt(r, primary).topLeft(), SG::toQt(QPointF(r.left(), r.bottom()), primary));
    }
}

TEST(ScreenGeometry, DefaultsToTheRunningPrimaryScreen)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRectF primary = screen->geometry();
    EXPECT_EQ(SG::primaryScreenGeometry(), primary);
    const QPointF qtTopLeft = primary.topLeft();
    EXPECT_EQ(SG::fromQt(qtTopLeft), QPointF(0, primary.height()));
    EXPECT_EQ(SG::toQt(QPointF(0, 0)), QPointF(primary.left(), primary.top() + primary.height()));
    EXPECT_EQ(SG::toQt(QRectF(0, 0, 10, 10)), QRectF(primary.left(), primary.top() + primary.height() - 10, 10, 10));
}

}  // namespace
