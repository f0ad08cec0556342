// The rectangle maths of the session overlay (y up): snapping, live drags,
// pixel snapping, clamping, remove badges, the radius grip, and the placement
// and text of the size label and badge.
#include "NebrikShared/Capture/Screenshot/RegionBadgeLayout.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;
namespace Geometry = ScreenshotSelectionGeometry;
using NebrikAnnotation::RectHandle;
using Corner = RegionBadgeLayout::Corner;
using Slot = RegionBadgeLayout::Slot;

namespace {

struct SnapCase {
    const char* name;
    QPointF point;
    QList<QRectF> candidates;
    QPointF expected;
};

class Snapping : public ::testing::TestWithParam<SnapCase> {};

TEST_P(Snapping, PullsEachAxisOntoTheNearestEdgeWithinEightPoints)
{
    EXPECT_EQ(Geometry::snappedPoint(GetParam().point, GetParam().candidates), GetParam().expected);
}

const QRectF window(100, 100, 200, 150);  // edges x 100/300, y 100/250

INSTANTIATE_TEST_SUITE_P(
    Cases, Snapping,
    ::testing::Values(
        SnapCase{
            .name = "at7_9PointsTheEdgeWins", .point = {107.9, 400}, .candidates = {window}, .expected = {100, 400}},
        SnapCase{.name = "at8PointsItDoesNot", .point = {108, 400}, .candidates = {window}, .expected = {108, 400}},
        SnapCase{.name = "xAndYSnapApart", .point = {295, 120}, .candidates = {window}, .expected = {300, 120}},
        SnapCase{.name = "bothAxesNearACorner", .point = {103, 246}, .candidates = {window}, .expected = {100, 250}},
        // 104 is 4 from both 100 (min of the window) and 108 (min of the inner one).
        SnapCase{.name = "theEarlierCandidateWinsATie",
                 .point = {104, 400},
                 .candidates = {QRectF(108, 0, 50, 50), window},
                 .expected = {108, 400}},
        SnapCase{.name = "theMinEdgeWinsATieWithinACandidate",
                 .point = {105, 400},
                 .candidates = {QRectF(100, 0, 10, 10)},
                 .expected = {100, 400}},
        SnapCase{.name = "aStrictlyCloserLaterEdgeWins",
                 .point = {104, 400},
                 .candidates = {window, QRectF(105, 0, 5, 5)},
                 .expected = {105, 400}},
        SnapCase{.name = "noCandidatesNoChange", .point = {104, 400}, .candidates = {}, .expected = {104, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LiveCase {
    const char* name;
    QPointF start, current;
    bool constrained, fromCenter;
    std::optional<QRectF> expected;
};

class LiveSelection : public ::testing::TestWithParam<LiveCase> {};

TEST_P(LiveSelection, FollowsTheDragWithinTheBounds)
{
    const LiveCase& c = GetParam();
    EXPECT_EQ(Geometry::liveSelection(c.start, c.current, QRectF(0, 0, 640, 400), c.constrained, c.fromCenter),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveSelection,
                         ::testing::Values(LiveCase{.name = "plain",
                                                    .start = {10, 10},
                                                    .current = {30, 15},
                                                    .constrained = false,
                                                    .fromCenter = false,
                                                    .expected = QRectF(10, 10, 20, 5)},
                                           LiveCase{.name = "backwards",
                                                    .start = {30, 15},
                                                    .current = {10, 10},
                                                    .constrained = false,
                                                    .fromCenter = false,
                                                    .expected = QRectF(10, 10, 20, 5)},
                                           LiveCase{.name = "shiftMakesASquare",
                                                    .start = {10, 10},
                                                    .current = {30, 15},
                                                    .constrained = true,
                                                    .fromCenter = false,
                                                    .expected = QRectF(10, 10, 20, 20)},
                                           // Centred on (10, 10) with side 40, then cut to the view.
                                           LiveCase{.name = "shiftAndOptionFromTheCentre",
                                                    .start = {10, 10},
                                                    .current = {30, 15},
                                                    .constrained = true,
                                                    .fromCenter = true,
                                                    .expected = QRectF(0, 0, 30, 30)},
                                           LiveCase{.name = "optionAlone",
                                                    .start = {100, 100},
                                                    .current = {110, 130},
                                                    .constrained = false,
                                                    .fromCenter = true,
                                                    .expected = QRectF(90, 70, 20, 60)},
                                           LiveCase{.name = "aOneAndAHalfPointDragIsAClick",
                                                    .start = {10, 10},
                                                    .current = {11.5, 11.5},
                                                    .constrained = false,
                                                    .fromCenter = false,
                                                    .expected = std::nullopt},
                                           LiveCase{.name = "oneSideUnderTwoIsAClick",
                                                    .start = {10, 10},
                                                    .current = {80, 11.9},
                                                    .constrained = false,
                                                    .fromCenter = false,
                                                    .expected = std::nullopt},
                                           LiveCase{.name = "twoPointsIsASelection",
                                                    .start = {10, 10},
                                                    .current = {12, 12},
                                                    .constrained = false,
                                                    .fromCenter = false,
                                                    .expected = QRectF(10, 10, 2, 2)},
                                           LiveCase{.name = "cutToTheView",
                                                    .start = {600, 390},
                                                    .current = {700, 500},
                                                    .constrained = false,
                                                    .fromCenter = false,
                                                    .expected = QRectF(600, 390, 40, 10)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenshotSelectionGeometry, SnapsToDevicePixelsAndKeepsRectanglesInTheView)
{
    EXPECT_EQ(Geometry::snapToPixels(QRectF(10.3, 10.3, 20.2, 20.2), 2), QRectF(10.5, 10.5, 20, 20));
    EXPECT_EQ(Geometry::snapToPixels(QRectF(10.3, 10.3, 20.2, 20.2), 0), QRectF(10.3, 10.3, 20.2, 20.2));
    EXPECT_EQ(Geometry::snapToPixels(QRectF(10.3, 10.3, 20.2, 20.2), -1), QRectF(10.3, 10.3, 20.2, 20.2));
    // Halves go away from zero: 0.25 × 2 = 0.5 → 1.
    EXPECT_EQ(Geometry::snapToPixels(QRectF(0.25, 0.25, 1, 1), 2), QRectF(0.5, 0.5, 1, 1));
    EXPECT_EQ(Geometry::snapToPixels(QRectF(1.2, 1.7, 3.4, 2.2), 1), QRectF(1, 2, 4, 2));

    const QSizeF view(640, 400);
    EXPECT_EQ(Geometry::clampToBounds(QRectF(-20, 50, 900, 40), view), QRectF(0, 50, 900, 40));
    EXPECT_EQ(Geometry::clampToBounds(QRectF(620, 390, 40, 30), view), QRectF(600, 370, 40, 30));
    EXPECT_EQ(Geometry::clampToBounds(QRectF(-5, -5, 40, 30), view), QRectF(0, 0, 40, 30));
    EXPECT_EQ(Geometry::clampToBounds(QRectF(10, 10, 40, 500), view), QRectF(10, 0, 40, 500));
}

TEST(ScreenshotSelectionGeometry, RemoveBadgesSitInsideTheTopLeftCornerAndTheView)
{
    const QSizeF view(640, 400);
    // A layer at the view's top-left corner: (12, height - 12).
    EXPECT_EQ(Geometry::removeBadgeCentre(QRectF(0, 200, 100, 200), view), QPointF(12, 388));
    EXPECT_EQ(Geometry::removeBadgeCentre(QRectF(100, 50, 80, 60), view), QPointF(112, 98));
    // Off the view's right and bottom: pulled back 12 points inside.
    EXPECT_EQ(Geometry::removeBadgeCentre(QRectF(700, -50, 80, 40), view), QPointF(628, 12));

    const QList<QRectF> frames{QRectF(100, 50, 80, 60), QRectF(100, 50, 80, 60).translated(5, 0)};
    EXPECT_EQ(Geometry::removeBadgeHit(frames, view, {112 + 11, 98}), 0);  // inclusive, first wins
    EXPECT_EQ(Geometry::removeBadgeHit(frames, view, {112 + 12, 98}), 1);
    EXPECT_EQ(Geometry::removeBadgeHit(frames, view, {112 + 17, 98}), std::nullopt);
}

TEST(ScreenshotSelectionGeometry, TheRadiusGripSitsOnTheDiagonalAndLimitsTheRadius)
{
    // 20 × 10 with radius 8: half the shorter side (5) wins.
    EXPECT_EQ(Geometry::radiusGripCentre(QRectF(0, 0, 20, 10), 8), QPointF(5, 5));
    // A small radius is lifted to the 14-point minimum inset.
    EXPECT_EQ(Geometry::radiusGripCentre(QRectF(100, 100, 200, 100), 2), QPointF(114, 186));
    EXPECT_EQ(Geometry::radiusGripCentre(QRectF(100, 100, 200, 100), 30), QPointF(130, 170));
    EXPECT_TRUE(Geometry::radiusGripHit(QRectF(100, 100, 200, 100), 2, {122, 178}));
    EXPECT_FALSE(Geometry::radiusGripHit(QRectF(100, 100, 200, 100), 2, {122.5, 186}));

    const QRectF region(100, 100, 200, 100);
    const QPointF grip(114, 186);
    // Right and down grows it by the smaller travel; up alone shrinks; limits 0…50.
    EXPECT_EQ(Geometry::draggedRadius(region, 8, grip, {124, 180}), 14);
    EXPECT_EQ(Geometry::draggedRadius(region, 8, grip, {134, 190}), 4);
    EXPECT_EQ(Geometry::draggedRadius(region, 8, grip, {114, 250}), 0);
    EXPECT_EQ(Geometry::draggedRadius(region, 8, grip, {300, 0}), 50);
}

TEST(ScreenshotSelectionGeometry, HandlesShowTheirMirrorsCursorInAYUpView)
{
    const std::pair<RectHandle, RectHandle> pairs[] = {
        {RectHandle::topLeft, RectHandle::bottomLeft},
        {RectHandle::bottomLeft, RectHandle::topLeft},
        {RectHandle::top, RectHandle::bottom},
        {RectHandle::bottom, RectHandle::top},
        {RectHandle::topRight, RectHandle::bottomRight},
        {RectHandle::bottomRight, RectHandle::topRight},
        {RectHandle::left, RectHandle::left},
        {RectHandle::right, RectHandle::right},
    };
    for (const auto& [hit, shown] : pairs)
        EXPECT_EQ(Geometry::mirroredHandle(hit), shown) << int(hit);
    // The legs at minimum y are "top" to the chrome: the bottom edge in this view.
    const QRectF r(100, 100, 200, 100);
    EXPECT_EQ(Geometry::regionHandleHit(r, {105, 95}), RectHandle::topLeft);
    EXPECT_EQ(Geometry::regionHandleHit(r, {200, 209}), RectHandle::bottom);
    EXPECT_EQ(Geometry::regionHandleHit(r, {200, 195.9}), std::nullopt);  // inside: 4 points only
    EXPECT_EQ(Geometry::regionHandleHit(r, {200, 196}), RectHandle::bottom);
}

struct PlacementCase {
    const char* name;
    QRectF region;
    Corner corner;
    QList<QRectF> avoiding;
    Slot slot;
    QRectF expected;
};

class BadgePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BadgePlacement, PutsTheBoxBesideItsCornerOrInside)
{
    const PlacementCase& c = GetParam();
    const auto [slot, box] =
        RegionBadgeLayout::placement(QSizeF(80, 20), c.region, QRectF(0, 0, 640, 400), c.corner, c.avoiding);
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(box, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadgePlacement,
                         ::testing::Values(PlacementCase{.name = "topLeftGoesAbove",
                                                         .region = {100, 100, 200, 100},
                                                         .corner = Corner::topLeft,
                                                         .avoiding = {},
                                                         .slot = Slot::above,
                                                         .expected = {100, 204, 80, 20}},
                                           PlacementCase{.name = "bottomRightGoesBelowRightAligned",
                                                         .region = {100, 100, 200, 100},
                                                         .corner = Corner::bottomRight,
                                                         .avoiding = {},
                                                         .slot = Slot::below,
                                                         .expected = {220, 76, 80, 20}},
                                           PlacementCase{.name = "touchingTheTopGoesBelow",
                                                         .region = {100, 300, 200, 100},
                                                         .corner = Corner::topLeft,
                                                         .avoiding = {},
                                                         .slot = Slot::below,
                                                         .expected = {100, 276, 80, 20}},
                                           PlacementCase{.name = "fillingTheDisplayGoesInside",
                                                         .region = {0, 0, 640, 400},
                                                         .corner = Corner::topLeft,
                                                         .avoiding = {},
                                                         .slot = Slot::inside,
                                                         .expected = {4, 376, 80, 20}},
                                           PlacementCase{.name = "insideBottomRight",
                                                         .region = {0, 0, 640, 400},
                                                         .corner = Corner::bottomRight,
                                                         .avoiding = {},
                                                         .slot = Slot::inside,
                                                         .expected = {556, 4, 80, 20}},
                                           PlacementCase{.name = "theToolbarAboveSendsItBelow",
                                                         .region = {100, 100, 200, 100},
                                                         .corner = Corner::topLeft,
                                                         .avoiding = {{90, 210, 300, 40}},
                                                         .slot = Slot::below,
                                                         .expected = {100, 76, 80, 20}},
                                           // A left corner near the right edge is pushed left only as far as it must.
                                           PlacementCase{.name = "nearTheRightEdge",
                                                         .region = {600, 100, 40, 100},
                                                         .corner = Corner::topLeft,
                                                         .avoiding = {},
                                                         .slot = Slot::above,
                                                         .expected = {556, 204, 80, 20}},
                                           PlacementCase{.name = "rightAlignedAtTheViewsEdge",
                                                         .region = {500, 100, 140, 100},
                                                         .corner = Corner::bottomRight,
                                                         .avoiding = {},
                                                         .slot = Slot::below,
                                                         .expected = {556, 76, 80, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionBadgeLayout, NearestCornerAndSizeText)
{
    const QRectF r(100, 100, 200, 100);                                           // top edge at y 200
    EXPECT_EQ(RegionBadgeLayout::nearestCorner({200, 150}, r), Corner::topLeft);  // the middle: the first
    EXPECT_EQ(RegionBadgeLayout::nearestCorner({290, 110}, r), Corner::bottomRight);
    EXPECT_EQ(RegionBadgeLayout::nearestCorner({290, 190}, r), Corner::topRight);
    EXPECT_EQ(RegionBadgeLayout::nearestCorner({90, 90}, r), Corner::bottomLeft);

    EXPECT_EQ(RegionBadgeLayout::sizeText(QRectF(0, 0, 640, 360), 2), QStringLiteral("1280 \u00d7 720"));
    EXPECT_EQ(RegionBadgeLayout::sizeText(QRectF(0, 0, 100.9, 50), 1), QStringLiteral("100 \u00d7 50"));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RegionBadgeLayout::sizeText(QRectF(0, 0, 10, 10), inf), QStringLiteral("0 \u00d7 0"));
    EXPECT_EQ(RegionBadgeLayout::sizeText(QRectF(0, 0, std::nan(""), 10), 1), QStringLiteral("0 \u00d7 10"));
    EXPECT_EQ(RegionBadgeLayout::sizeText(QRectF(0, 0, 1e300, 10), 1e10), QStringLiteral("0 \u00d7 100000000000"));
}

}  // namespace
