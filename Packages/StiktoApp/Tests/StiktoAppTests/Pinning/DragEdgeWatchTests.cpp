// Where the tray draws the icon itself: a drag begun anywhere opens the drop
// zone once its pointer reaches the band at the top of the screen.
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Pinning/Drops/DragEdgeWatch.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

// 1440 x 900 with a 30-point panel at the top, and a second screen without one.
Platform::FixedScreenList twoScreens()
{
    return Platform::FixedScreenList({{QStringLiteral("main"), {0, 0, 1440, 900}, {0, 0, 1440, 870}, 1.0},
                                      {QStringLiteral("side"), {1440, 0, 800, 600}, {1440, 0, 800, 600}, 1.0}});
}

TEST(DragEdgeWatch, ThePanelEdgeIsTheBandAtTheTopOfTheScreenUnderThePointer)
{
    const Platform::FixedScreenList screens = twoScreens();
    struct Case {
        QPointF point;
        bool atEdge;
    };
    const QList<Case> cases{
        {.point = {700, 899}, .atEdge = true},   {.point = {700, 870}, .atEdge = true},
        {.point = {700, 869}, .atEdge = false},  {.point = {700, 10}, .atEdge = false},
        {.point = {1800, 590}, .atEdge = true},  {.point = {1800, 576}, .atEdge = true},
        {.point = {1800, 575}, .atEdge = false}, {.point = {-50, 899}, .atEdge = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragEdgeWatch::isAtPanelEdge(c.point, screens), c.atEdge) << c.point.x() << "," << c.point.y();
}

TEST(DragEdgeWatch, ADragReachingTheEdgeIsReportedOnceAndOnlyWhileTheButtonIsHeld)
{
    Platform::FixedScreenList screens = twoScreens();
    Platform::ManualScheduler scheduler;
    bool held = true;
    DragEdgeWatch watch(screens, scheduler, [&] { return held; });
    QList<QPointF> reports;
    watch.onReachEdge = [&](const QPointF& at) { reports << at; };

    // Nothing is watched before a drag begins.
    screens.setPointer({700, 890});
    scheduler.advance(1);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(watch.isWatching());

    screens.setPointer({700, 400});
    watch.dragOwnerChanged(true);
    scheduler.advance(0.5);
    EXPECT_TRUE(reports.isEmpty());
    screens.setPointer({700, 890});
    scheduler.advance(0.1);
    EXPECT_EQ(reports, QList<QPointF>{QPointF(700, 890)});
    scheduler.advance(1);
    EXPECT_EQ(reports.size(), 1) << "reported again within the same drag";
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // A drag released before the edge ends the watch; the next drag is new.
    watch.dragOwnerChanged(true);
    screens.setPointer({700, 400});
    scheduler.advance(0.2);
    held = false;
    scheduler.advance(0.1);
    EXPECT_FALSE(watch.isWatching());
    screens.setPointer({700, 890});
    scheduler.advance(1);
    EXPECT_EQ(reports.size(), 1);

    held = true;
    watch.dragOwnerChanged(true);
    scheduler.advance(0.1);
    EXPECT_EQ(reports.size(), 2);

    // The selection losing its owner stops the watch at once.
    watch.dragOwnerChanged(true);
    watch.dragOwnerChanged(false);
    EXPECT_FALSE(watch.isWatching());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

}  // namespace
}  // namespace StiktoApp
