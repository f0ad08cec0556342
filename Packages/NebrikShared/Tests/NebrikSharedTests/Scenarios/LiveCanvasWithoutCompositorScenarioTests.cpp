// Live ink on a desktop without a compositor (STIKTO_TEST_COMPOSITOR=none),
// where an ARGB window would be black: the panel draws over a still picture of
// the screen and says so with a toast.
#include "LiveCanvasProcess.h"

#include "NebrikShared/Shared/Localization/Localization.h"

using namespace LiveScenario;

TEST_F(LiveCanvasScenario, WithoutCompositorTheFrozenScreenShowsUnderTheInk)
{
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 200));
    const QString file = dir.filePath(QStringLiteral("beneath.png"));
    ASSERT_TRUE(picture.save(file));
    Fixture beneath({QStringLiteral("--geometry"), QStringLiteral("200x150+100+100"), QStringLiteral("image"), file});
    ASSERT_NE(beneath.window, 0u);
    const QImage before =
        grabUntil("before", [](const QImage& image) { return image.pixel(200, 175) == qRgb(40, 90, 200); });

    const int start = lineMark();
    startLive();
    const std::optional<QJsonObject> toast = harness.waitForEvent(QStringLiteral("toast"), QString(), start);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->value(QStringLiteral("text")).toString(),
              QStringLiteral("No compositor is running: drawing over a still picture of the screen"));

    const int mark = lineMark();
    drag({{120, 150}, {200, 150}, {280, 150}});
    ASSERT_TRUE(waitForElements(1, mark));
    const QImage shot = grabUntil("frozen", [](const QImage& image) {
        return redNear(image, {200, 150}) && image.pixel(200, 200) == qRgb(40, 90, 200);
    });
    EXPECT_TRUE(redNear(shot, {200, 150}));
    // The window beneath and the desktop, not black.
    EXPECT_EQ(shot.pixel(200, 200), qRgb(40, 90, 200));
    EXPECT_EQ(shot.pixel(500, 600), before.pixel(500, 600));
    EXPECT_EQ(shot.pixel(900, 600), before.pixel(900, 600));
    EXPECT_EQ(harness.events(QStringLiteral("toast")).size(), 1);
}
