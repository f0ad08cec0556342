// The magnifier's life on the offscreen platform with fake screens and a
// manual clock: the zoom it starts with, one lens at a time, the lens beside
// the pointer at every tick, and a grab that ends after stop() dropped.
#include "NebrikShared/Presentation/PresentationMagnifierGeometry.h"
#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "NebrikShared/Presentation/UI/PresentationMagnifier.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class PresentationMagnifierTest : public ::testing::Test {
protected:
    QRectF lensFrame() const { return Platform::ScreenGeometry::fromQt(QRectF(magnifier.panel()->geometry())); }
    QPointF expectedOrigin() const
    {
        return PresentationMagnifierGeometry::origin(screens.pointerLocation(), QSizeF(260, 260), magnifier.zoom(),
                                                     screens.screens());
    }

    Platform::FixedScreenList screens{{{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875), 1}},
                                      QPointF(300, 300)};
    Platform::ManualScheduler scheduler;
    Platform::UserDefaults defaults;
    PresentationMagnifier magnifier{screens, scheduler, defaults, Platform::WindowStack::shared()};
};

}  // namespace

TEST_F(PresentationMagnifierTest, StartsWithTheStoredZoomOnceAndFollowsThePointer)
{
    PresentationPreferences::setMagnifierZoom(4, defaults);
    magnifier.start();
    ASSERT_TRUE(magnifier.isStarted());
    EXPECT_EQ(magnifier.zoom(), 4);
    QWidget* lens = magnifier.panel();
    EXPECT_EQ(lens->windowTitle(), QStringLiteral("magnifier"));
    EXPECT_EQ(lens->size(), QSize(260, 260));
    // The window sits on whole pixels.
    EXPECT_LE((lensFrame().topLeft() - expectedOrigin()).manhattanLength(), 1);
    magnifier.start();
    EXPECT_EQ(magnifier.panel(), lens) << "a second start does nothing";

    // Each tick puts the lens beside the pointer, with the zoom of the moment.
    screens.setPointer(QPointF(1400, 850));
    magnifier.setZoom(1);
    scheduler.advance(1.0 / 60);
    EXPECT_EQ(magnifier.lastPointer(), QPointF(1400, 850));
    EXPECT_EQ(lensFrame().topLeft(), expectedOrigin());
    EXPECT_EQ(lensFrame().topLeft(), QPointF(1400 - 142 - 260, 850 - 142 - 260));
}

TEST_F(PresentationMagnifierTest, AGrabThatEndsAfterStopIsDropped)
{
    magnifier.start();
    magnifier.stop();
    EXPECT_FALSE(magnifier.isStarted());
    EXPECT_EQ(magnifier.panel(), nullptr);
    // Whatever the grab gave, it comes back to a stopped lens and is not counted.
    QTest::qWait(300);
    EXPECT_EQ(magnifier.grabsDone(), 0);
    scheduler.advance(1);
    EXPECT_EQ(scheduler.pendingCount(), 0) << "no tick after stop";

    magnifier.start();
    ASSERT_TRUE(magnifier.isStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return magnifier.grabsDone() == 1; }, 10000));
}
