// Annotating an image sticker on a desktop without a compositor, where nothing
// is translucent: the picture stays visible under the crop frame, which draws
// its border, handles and grip without the veil, and the tool bar has an
// opaque fill. Run by its own test entry on a desktop started without one.
#include "Scenarios/StickerEditingScenario.h"

#include <QImage>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace StickerEditing;

namespace {

class StickerEditingWithoutCompositor : public StickerEditingScenario {};

// How far a colour is from another, channel by channel.
int distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QImage grabScreen()
{
    QImage screen;
    const auto grabbed = run(QStringLiteral("import"), {"-window", "root", "png:-"}, 20000);
    if (grabbed.exitCode != 0 || !screen.loadFromData(grabbed.out, "PNG"))
        return {};
    return screen;
}

}  // namespace

TEST_F(StickerEditingWithoutCompositor, TheFrameDrawsNoVeilAndTheToolbarIsOpaque)
{
    ASSERT_EQ(QProcessEnvironment::systemEnvironment().value(QStringLiteral("STIKTO_TEST_COMPOSITOR")),
              QStringLiteral("none"));
    QRect frame;
    QImage before;
    pinWhiteAndEdit(frame, [&] { before = grabScreen(); });
    ASSERT_FALSE(before.isNull());
    const QRect bar = toolbarGeometry(frame);
    ASSERT_FALSE(bar.isEmpty());
    // The bottom-right handle 100 px in: where a veil would darken the picture
    // it stays white.
    const QPoint corner = frame.topLeft() + QPoint(400, 300);
    dragSlowly(corner, corner - QPoint(100, 100));

    QImage screen;
    ASSERT_TRUE(waitUntil(
        [&] {
            screen = grabScreen();
            // The crop's border has moved in.
            return !screen.isNull() &&
                   distance(screen.pixelColor(frame.topLeft() + QPoint(300, 100)), QColor(Qt::white)) > 40;
        },
        20000));
    const QString shot = TestSupport::takeScreenshot(QStringLiteral("sticker-editing-without-compositor"));
    EXPECT_FALSE(shot.isEmpty());
    const auto at = [&](QPoint offset) { return screen.pixelColor(frame.topLeft() + offset); };
    // Inside the crop, outside it (no veil) and in the frame's margin beside the
    // sticker, away from the border and handles: what lies under the frame.
    EXPECT_EQ(at({150, 100}), QColor(Qt::white));
    EXPECT_EQ(at({350, 250}), QColor(Qt::white));
    EXPECT_EQ(at({200, 280}), QColor(Qt::white));
    for (const QPoint margin : {QPoint(200, -8), QPoint(-8, 150), QPoint(200, 304)})
        EXPECT_EQ(at(margin), before.pixelColor(frame.topLeft() + margin)) << margin.x() << "," << margin.y();
    // The tool bar's fill is its own opaque grey, at its middle and just inside
    // its rounded corners, never the black of an unblended window.
    const QColor fill(40, 40, 42);
    EXPECT_LE(distance(screen.pixelColor(bar.left() + 6, bar.center().y()), fill), 4);
    EXPECT_LE(distance(screen.pixelColor(bar.right() - 3, bar.bottom() - 3), fill), 8);
    EXPECT_NE(screen.pixelColor(bar.topLeft()), QColor(Qt::black));
}
