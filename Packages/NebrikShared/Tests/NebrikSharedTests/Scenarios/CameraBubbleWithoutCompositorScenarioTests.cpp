// Without a compositor nothing is translucent: the camera bubble's window is
// cut to the picture's shape, so around the circle the desktop shows. Run on
// a desktop without one (STIKTO_TEST_COMPOSITOR=none).
#include "CameraBubbleProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CameraScenario;

TEST(CameraBubbleWithoutCompositor, AroundTheCircleTheDesktopShows)
{
    QTemporaryDir dir;
    CameraHarness camera({"--camera", "synthetic"});
    ASSERT_TRUE(camera.ready);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage before = grab(dir.path(), "before.png");
    ASSERT_TRUE(camera.show());
    ASSERT_TRUE(waitForBubble(bubbleBox));
    const QPoint inside(894, 594);
    const QImage shown =
        waitForScreen(dir.path(), [&](const QImage& s) { return s.pixel(inside) != before.pixel(inside); });
    ASSERT_NE(shown.pixel(inside), before.pixel(inside)) << "the card did not show";
    for (const QPoint outside : {QPoint(806, 556), QPoint(980, 556), QPoint(806, 730), QPoint(818, 568)})
        EXPECT_EQ(shown.pixel(outside), before.pixel(outside)) << outside.x() << "," << outside.y();
}
