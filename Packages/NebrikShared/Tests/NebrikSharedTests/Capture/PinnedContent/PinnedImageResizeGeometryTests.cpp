// Which edge a point grabs, and the frames that dragging an edge gives: free
// (text and the other kinds) and keeping the aspect (images). Screen points, y up.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImageResizeGeometry.h"
#include "StickerTestEnvironment.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Edge = PinnedImageResizeEdge;

TEST(PinnedImageResizeHitTester, CornersWinOverSidesAndReachJustOutside)
{
    struct Case {
        QPointF point;
        std::optional<Edge> expected;
    };
    // Bounds 0...200 × 0...100; the top is y = 100. Edge threshold 8, corner 14.
    const QRectF bounds(0, 0, 200, 100);
    const Case cases[] = {
        {{-1, 101}, Edge::topLeft},     // 1 pt outside near a corner
        {{-9, 101}, std::nullopt},      // 9 pt outside: beyond the edge threshold
        {{3, 88}, Edge::topLeft},       // 3 from the left, 12 from the top
        {{10, 90}, Edge::topLeft},      // 10 from both: a corner though no side is within 8
        {{195, 95}, Edge::topRight},    // right and top
        {{5, 5}, Edge::bottomLeft},     // left and bottom
        {{199, 1}, Edge::bottomRight},  // right and bottom
        {{4, 50}, Edge::left},          // a side, by absolute distance
        {{-7, 50}, Edge::left},         // just outside a side
        {{206, 50}, Edge::right},      {{100, 96}, Edge::top},
        {{100, -3}, Edge::bottom},     {{100, 50}, std::nullopt},  // the middle
        {{100, 109}, std::nullopt},                                // above the top by more than 8
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinnedImageResizeHitTester::edge(bounds, c.point, 8, 14), c.expected)
            << c.point.x() << ", " << c.point.y();
}

TEST(PinnedImageResizeEdge, EachEdgeHasTheResizePointerOfItsDirection)
{
    EXPECT_EQ(resizeCursor(Edge::left), Qt::SizeHorCursor);
    EXPECT_EQ(resizeCursor(Edge::right), Qt::SizeHorCursor);
    EXPECT_EQ(resizeCursor(Edge::top), Qt::SizeVerCursor);
    EXPECT_EQ(resizeCursor(Edge::bottom), Qt::SizeVerCursor);
    EXPECT_EQ(resizeCursor(Edge::topLeft), Qt::SizeFDiagCursor);
    EXPECT_EQ(resizeCursor(Edge::bottomRight), Qt::SizeFDiagCursor);
    EXPECT_EQ(resizeCursor(Edge::topRight), Qt::SizeBDiagCursor);
    EXPECT_EQ(resizeCursor(Edge::bottomLeft), Qt::SizeBDiagCursor);
}

TEST(PinnedImageFreeResizeGeometry, TheDraggedEdgeFollowsAndTheOppositeOneStays)
{
    struct Case {
        QRectF start;
        Edge edge;
        QPointF delta;
        QRectF expected;
    };
    const QSizeF minimum(80, 40);
    const Case cases[] = {
        {.start = {0, 0, 200, 100},
         .edge = Edge::right,
         .delta = {-300, 0},
         .expected = {0, 0, 80, 100}},  // the minimum width, x kept
        {.start = {10, 0, 100, 100},
         .edge = Edge::left,
         .delta = {20.4, 0},
         .expected = {30, 0, 80, 100}},  // max x kept, rounded
        {.start = {0, 0, 200, 100},
         .edge = Edge::top,
         .delta = {5, 30},
         .expected = {0, 0, 200, 130}},  // up is larger y
        {.start = {0, 0, 200, 100},
         .edge = Edge::bottom,
         .delta = {0, -30},
         .expected = {0, -30, 200, 130}},  // the top stays
        {.start = {0, 0, 200, 100},
         .edge = Edge::bottom,
         .delta = {0, 90},
         .expected = {0, 60, 200, 40}},  // minimum height, top kept
        {.start = {0, 0, 200, 100},
         .edge = Edge::topLeft,
         .delta = {-10.6, 10.4},
         .expected = {-11, 0, 211, 110}},  // a corner rounds all four
        {.start = {0, 0, 200, 100}, .edge = Edge::bottomRight, .delta = {20, 20}, .expected = {0, 20, 220, 80}},
        {.start = {0.3, 0.4, 200, 100},
         .edge = Edge::right,
         .delta = {10, 0},
         .expected = {0.3, 0.4, 210, 100}},  // a side leaves the other axis alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinnedImageFreeResizeGeometry::frame(c.start, c.edge, c.delta, minimum), c.expected)
            << int(c.edge) << " " << c.delta.x() << ", " << c.delta.y();
}

TEST(PinnedImageEdgeResizeGeometry, ScaleFollowsTheDraggedSideAndTheFrameKeepsTheOppositeOne)
{
    struct Case {
        QRectF start;
        Edge edge;
        QSizeF base;
        QPointF delta;
        double scale;
        QRectF frame;
    };
    const Case cases[] = {
        // A corner takes the larger ratio and keeps the opposite (top-left) corner.
        {.start = {0, 0, 100, 50},
         .edge = Edge::bottomRight,
         .base = {100, 50},
         .delta = {50, -10},
         .scale = 1.5,
         .frame = {0, -25, 150, 75}},
        // A side grows the other axis about the start frame's centre line.
        {.start = {0, 0, 400, 300},
         .edge = Edge::right,
         .base = {400, 300},
         .delta = {40, 0},
         .scale = 1.1,
         .frame = {0, -15, 440, 330}},
        {.start = {0, 0, 400, 300},
         .edge = Edge::top,
         .base = {400, 300},
         .delta = {0, 30},
         .scale = 1.1,
         .frame = {-20, 0, 440, 330}},
        {.start = {0, 0, 400, 300},
         .edge = Edge::bottom,
         .base = {400, 300},
         .delta = {0, 30},
         .scale = 0.9,
         .frame = {20, 30, 360, 270}},
        // Clamped below and above.
        {.start = {0, 0, 100, 100},
         .edge = Edge::topLeft,
         .base = {100, 100},
         .delta = {500, -500},
         .scale = 0.05,
         .frame = {95, 0, 5, 5}},
        {.start = {0, 0, 100, 100},
         .edge = Edge::right,
         .base = {100, 100},
         .delta = {900, 0},
         .scale = 5.0,
         .frame = {0, -200, 500, 500}},
        // A base side of 0 gives the minimum scale and a side of at least 1.
        {.start = {0, 0, 100, 100},
         .edge = Edge::left,
         .base = {0, 100},
         .delta = {-50, 0},
         .scale = 0.05,
         .frame = {99, 48, 1, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PinnedImageEdgeResizeGeometry::scale(c.start, c.edge, c.base, c.delta, 0.05, 5), c.scale)
            << int(c.edge);
        EXPECT_EQ(PinnedImageEdgeResizeGeometry::frame(c.start, c.edge, c.base, c.delta, 0.05, 5), c.frame)
            << int(c.edge);
    }
    // Bounds that cross give the upper one.
    EXPECT_DOUBLE_EQ(PinnedImageEdgeResizeGeometry::scale({0, 0, 10, 10}, Edge::right, {10, 10}, {}, 2, 1), 1);
}
