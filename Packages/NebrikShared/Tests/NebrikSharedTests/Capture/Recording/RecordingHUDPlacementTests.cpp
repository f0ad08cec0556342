// The control bar beside the region: below when it fits, above otherwise, and
// the grip's pointer following a jump of the bar. Points with y up.
#include "NebrikShared/Capture/Recording/RecordingHUDPlacement.h"

#include <gtest/gtest.h>

using namespace NebrikShared::RecordingHUDPlacement;

namespace {

const QRectF kVisible(0, 0, 1440, 875);
const QSizeF kBar(420, 44);

struct PlaceCase {
    const char* name;
    QRectF region;
    std::optional<Side> keeping;
    QPointF origin;
    Side side;
};

}  // namespace

TEST(RecordingHUDPlacementTest, PlacesBelowThenAboveAndKeepsAboveWhileItFits)
{
    const PlaceCase cases[] = {
        {"room below", QRectF(400, 300, 400, 200), std::nullopt, QPointF(390, 244), Side::below},
        {"no room below: above", QRectF(400, 40, 400, 200), std::nullopt, QPointF(390, 252), Side::above},
        {"kept above though below fits", QRectF(400, 300, 400, 200), Side::above, QPointF(390, 512), Side::above},
        {"kept above until it no longer fits there", QRectF(400, 600, 400, 212), Side::above, QPointF(390, 544),
         Side::below},
        {"kept below is no constraint", QRectF(400, 40, 400, 200), Side::below, QPointF(390, 252), Side::above},
        {"whole screen: over the top edge", kVisible, std::nullopt, QPointF(510, 823), Side::above},
        {"fits nowhere though kept above", kVisible, Side::above, QPointF(510, 823), Side::above},
        {"left edge", QRectF(0, 300, 100, 200), std::nullopt, QPointF(8, 244), Side::below},
        {"right edge", QRectF(1400, 300, 40, 200), std::nullopt, QPointF(1012, 244), Side::below},
    };
    for (const auto& c : cases) {
        const Placement got = place(kBar, c.region, kVisible, c.keeping);
        EXPECT_EQ(got.origin, c.origin) << c.name << ": " << got.origin.x() << ", " << got.origin.y();
        EXPECT_EQ(got.side, c.side) << c.name;
    }
}

TEST(RecordingHUDPlacementTest, AboveEdgeOfTheFitIsInclusive)
{
    // maxY(region) + 12 + 44 == 867 still fits above; one point more does not.
    const QRectF fits(400, 300, 400, 511), over(400, 300, 400, 512);
    EXPECT_EQ(place(kBar, fits, kVisible, Side::above).side, Side::above);
    EXPECT_EQ(place(kBar, over, kVisible, Side::above).side, Side::below);
}

TEST(RecordingHUDPlacementTest, VisibleAreaIsTheFirstScreenMeetingTheRegionElseTheRegion)
{
    const QList<QPair<QRectF, QRectF>> screens{{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)},
                                               {QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1050)}};
    EXPECT_EQ(visibleArea(QRectF(100, 100, 50, 50), screens), QRectF(0, 0, 1440, 875));
    EXPECT_EQ(visibleArea(QRectF(2000, 100, 50, 50), screens), QRectF(1440, 0, 1920, 1050));
    EXPECT_EQ(visibleArea(QRectF(1400, 100, 80, 50), screens), QRectF(0, 0, 1440, 875)) << "first in order";
    const QRectF nowhere(-5000, -5000, 300, 200);
    EXPECT_EQ(visibleArea(nowhere, screens), nowhere);
    // On no screen the region is the area: neither side fits, the bar goes over
    // its top, its right end kept 8 pt inside.
    EXPECT_EQ(place(kBar, nowhere, nowhere, std::nullopt).origin, QPointF(-5128, -4852));
}

TEST(RecordingHUDPlacementTest, GripFollowsAJumpAndTheNextOffsetIsUnchanged)
{
    auto drag = GripDrag::begin(QPointF(407, 266), QPointF(397, 254));
    EXPECT_EQ(drag.anchorInGrip, QPointF(10, 12));
    EXPECT_EQ(drag.offset(QPointF(407, 236)), QPointF(0, -30));

    // The bar jumped above: the grip is now 300 pt higher.
    const auto warp = drag.followJump(QPointF(407, 236), QPointF(397, 524));
    ASSERT_TRUE(warp);
    EXPECT_EQ(*warp, QPointF(407, 536));
    EXPECT_EQ(drag.offset(*warp), QPointF(0, -30)) << "the region stays where the drag had it";
    EXPECT_EQ(drag.offset(*warp + QPointF(5, -2)), QPointF(5, -32));

    // Within a point: no warp, no change of the start.
    const QPointF start = drag.start;
    EXPECT_FALSE(drag.followJump(QPointF(407.5, 536.8), QPointF(397, 524)));
    EXPECT_EQ(drag.start, start);
}
