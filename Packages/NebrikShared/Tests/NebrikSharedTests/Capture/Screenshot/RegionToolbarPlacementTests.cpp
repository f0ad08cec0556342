// Where the floating bar of a committed region sits, on a 1440 × 900 display
// (points, y up): under the region, over it, inside it, held by the edges, or
// where it was dragged.
#include "NebrikShared/Capture/Screenshot/RegionToolbarPlacement.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Placement = RegionToolbarPlacement;

namespace {

const QSizeF display(1440, 900);
const QSizeF bar(400, 44);

}  // namespace

TEST(RegionToolbarPlacement, AutomaticPlacesByRoomBelowThenAboveThenInside)
{
    struct Case {
        const char* name;
        QRectF region;
        QRectF frame;
        bool above;
    };
    const Case cases[] = {
        // 300 − 10 − 44 leaves room: the bar's top 10 points under the region.
        {"room below", QRectF(200, 300, 400, 300), QRectF(200, 246, 400, 44), false},
        // The bottom edge 40 above the display's bottom: 40 − 10 − 44 < 8, so over it.
        {"no room below", QRectF(300, 40, 400, 500), QRectF(300, 550, 400, 44), true},
        // Neither: inside, its bottom 16 points above the region's bottom.
        {"whole display", QRectF(0, 0, 1440, 900), QRectF(520, 16, 400, 44), false},
        // At the left edge the centre is held at half the width plus 8.
        {"left edge", QRectF(0, 400, 100, 200), QRectF(8, 346, 400, 44), false},
        {"right edge", QRectF(1400, 400, 40, 200), QRectF(1032, 346, 400, 44), false},
    };
    for (const Case& c : cases) {
        const Placement::Placed placed = Placement::place(bar, c.region, display, std::nullopt);
        EXPECT_EQ(placed.frame, c.frame) << c.name;
        EXPECT_EQ(placed.above, c.above) << c.name;
    }
}

TEST(RegionToolbarPlacement, AManualAnchorStopsEightPointsFromTheEdgesAndIsNeverAbove)
{
    const QRectF region(200, 300, 400, 300);
    // Dragged to the very top: its top 8 below the display's top.
    Placement::Placed placed = Placement::place(bar, region, display, QPointF(700, 5000));
    EXPECT_EQ(placed.frame, QRectF(500, 848, 400, 44));
    EXPECT_FALSE(placed.above);
    // Off the bottom: its bottom 8 above the display's bottom.
    placed = Placement::place(bar, region, display, QPointF(700, -50));
    EXPECT_EQ(placed.frame, QRectF(500, 8, 400, 44));
    // Off the left: 8 from the edge.
    EXPECT_EQ(Placement::manualFrame(bar, QPointF(-300, 500), display), QRectF(8, 456, 400, 44));
}

TEST(RegionToolbarPlacement, ADragMovesTheBarByTheTranslationSinceItsFirstEvent)
{
    Placement::Drag drag;
    const QRectF frame(100, 100, 400, 44);
    // The first event already moved 10 right and 5 down: the top centre is where it is.
    EXPECT_EQ(drag.move(frame, QSizeF(10, 5), true), QPointF(300, 144));
    // Later events add the whole translation to the anchor taken then, y growing down.
    EXPECT_EQ(drag.move(QRectF(110, 95, 400, 44), QSizeF(30, 20), false), QPointF(320, 129));
    // A new drag takes a new anchor.
    EXPECT_EQ(drag.move(QRectF(0, 0, 400, 44), QSizeF(0, 0), true), QPointF(200, 44));
}
