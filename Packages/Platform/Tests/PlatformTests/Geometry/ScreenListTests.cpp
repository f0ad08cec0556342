// Which screen holds a point, with the pointer's edge rule of a y-up desktop.
#include "Platform/Geometry/ScreenList.h"

#include <gtest/gtest.h>

using Platform::FixedScreenList;
using Platform::ScreenInfo;

TEST(ScreenList, APointOnTheLeftOrTopEdgeIsInsideAndOnTheRightOrBottomEdgeIsNot)
{
    const QRectF rect(0, 0, 100, 50);
    struct Case {
        QPointF point;
        bool inside;
    };
    for (const Case& c : {Case{.point = {0, 25}, .inside = true}, Case{.point = {50, 50}, .inside = true},
                          Case{.point = {100, 25}, .inside = false}, Case{.point = {50, 0}, .inside = false},
                          Case{.point = {99.9, 0.1}, .inside = true}})
        EXPECT_EQ(Platform::pointerInRect(c.point, rect), c.inside) << c.point.x() << "," << c.point.y();
}

TEST(ScreenList, ARectangleContainsItsLeftAndBottomEdgesButNotItsRightAndTopOnes)
{
    const QRectF rect(0, 0, 100, 50);
    struct Case {
        QPointF point;
        bool inside;
    };
    for (const Case& c : {Case{.point = {0, 25}, .inside = true}, Case{.point = {50, 0}, .inside = true},
                          Case{.point = {100, 25}, .inside = false}, Case{.point = {50, 50}, .inside = false},
                          Case{.point = {99.9, 49.9}, .inside = true}, Case{.point = {-0.1, 25}, .inside = false}})
        EXPECT_EQ(Platform::rectContains(rect, c.point), c.inside) << c.point.x() << "," << c.point.y();
}

TEST(ScreenList, TheFirstScreenHoldingThePointWinsAndTheFirstIsMain)
{
    const ScreenInfo left{"left", {0, 0, 1000, 800}, {0, 0, 1000, 760}, 1.0};
    const ScreenInfo right{"right", {1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 2.0};
    FixedScreenList screens({left, right});
    EXPECT_EQ(screens.mainScreen(), left);
    EXPECT_EQ(screens.screenContaining({1000, 400}), right);
    EXPECT_EQ(screens.screenContaining({999, 400}), left);
    EXPECT_EQ(screens.screenContaining({500, -1}), std::nullopt);
    EXPECT_EQ(FixedScreenList().mainScreen(), std::nullopt);
}
