// The magnifier lens as the presenter sees it: over the pattern fixture it sits
// up and right of the pointer, 12 px clear of the square it samples, shows the
// mark under the pointer enlarged 2.5 times, flips near the right and top
// edges, and clamped into a corner it shows the screen, not itself.
#include "PresentationScenario.h"

#include <gtest/gtest.h>

using namespace PresentationScenario;

namespace {

constexpr int lensSide = 260;

// The lens's picture of a root point, with the pointer at `pointer` and the
// lens window at `lens` (root pixels), at zoom 2.5.
QPoint inLens(const QRect& lens, const QPoint& pointer, const QPoint& root)
{
    const QPointF centre = QRectF(lens).center();
    return (centre + QPointF(root - pointer) * 2.5).toPoint();
}

std::optional<QRect> lensAt(const QPoint& expected)
{
    std::optional<QRect> lens;
    TestSupport::waitUntil(
        [&] {
            lens = windowGeometry({QStringLiteral("-name"), QStringLiteral("magnifier")});
            return lens && lens->topLeft() == expected;
        },
        timeoutMs);
    return lens;
}

}  // namespace

TEST(PresentationLensScenario, TheLensFollowsThePointerAndEnlargesWhatIsUnderIt)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    ASSERT_EQ(desktop.patternOrigin, QPoint(0, 0));
    const QPoint pointer = desktop.mark(12, 20);
    ASSERT_TRUE(moveTo(pointer));
    const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("magnifier"), QStringLiteral("{}")});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const std::optional<QJsonObject> shown = desktop.harness.waitForEvent(QStringLiteral("shown"), startedId(call));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value(QStringLiteral("zoom")).toDouble(), 2.5);

    // Up and right: the sampled square is 104 px around the pointer, the lens 12 px beyond it.
    const std::optional<QRect> lens = lensAt(QPoint(pointer.x() + 52 + 12, pointer.y() - 52 - 12 - lensSide));
    ASSERT_TRUE(lens);
    EXPECT_EQ(lens->size(), QSize(lensSide, lensSide));

    // The mark under the pointer at the centre; its neighbours one pitch (24 px) away show 60 px away.
    const QImage screen = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return near(s.pixel(inLens(*lens, pointer, pointer)), desktop.colour(12, 20));
    });
    const QPoint centre = inLens(*lens, pointer, pointer);
    EXPECT_TRUE(near(screen.pixel(centre), desktop.colour(12, 20))) << describe(screen.pixel(centre));
    const QPoint right = inLens(*lens, pointer, desktop.mark(13, 20));
    EXPECT_EQ(right, centre + QPoint(60, 0));
    EXPECT_TRUE(near(screen.pixel(right), desktop.colour(13, 20))) << describe(screen.pixel(right));
    const QPoint below = inLens(*lens, pointer, desktop.mark(12, 21));
    EXPECT_TRUE(near(screen.pixel(below), desktop.colour(12, 21))) << describe(screen.pixel(below));
    // 15 px from the centre is 6 px from the pointer on screen: beside the 8 px mark.
    EXPECT_FALSE(near(screen.pixel(centre + QPoint(15, 0)), desktop.colour(12, 20)));

    // Near the right edge of the first monitor it goes left of the pointer.
    const QPoint nearRight = desktop.mark(25, 20);
    ASSERT_TRUE(moveTo(nearRight));
    EXPECT_TRUE(lensAt(QPoint(nearRight.x() - 64 - lensSide, nearRight.y() - 64 - lensSide)));
    // Near the top it goes below.
    const QPoint nearTop = desktop.mark(12, 2);
    ASSERT_TRUE(moveTo(nearTop));
    const std::optional<QRect> below2 = lensAt(QPoint(nearTop.x() + 64, nearTop.y() + 64));
    ASSERT_TRUE(below2);
    const QImage flipped = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return near(s.pixel(inLens(*below2, nearTop, nearTop)), desktop.colour(12, 2));
    });
    EXPECT_TRUE(near(flipped.pixel(inLens(*below2, nearTop, nearTop)), desktop.colour(12, 2)));

    callHarness(QStringLiteral("Stop"));
    const std::optional<QJsonObject> stopped = desktop.harness.waitForResult(startedId(call), timeoutMs);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->value(QStringLiteral("result")).toString(), QStringLiteral("stopped"));
    EXPECT_GT(stopped->value(QStringLiteral("grabs")).toInt(), 0);
    EXPECT_TRUE(TestSupport::waitUntil([] { return !isMapped(QStringLiteral("magnifier")); }, timeoutMs));
}

TEST(PresentationLensScenario, ClampedIntoACornerItShowsTheScreenNotItself)
{
    // A first monitor smaller than two lenses: near its corner the lens is
    // clamped over the square it samples.
    Desktop desktop({QStringLiteral("300x300+0+0"), QStringLiteral("980x800+300+0")});
    ASSERT_TRUE(desktop.ready);
    const QPoint pointer(290, 290);
    ASSERT_TRUE(moveTo(pointer));
    const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("magnifier"), QStringLiteral("{}")});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    // Pushed into the monitor's bottom-left corner.
    const std::optional<QRect> lens = lensAt(QPoint(0, 300 - lensSide));
    ASSERT_TRUE(lens);
    // The mark at column 10, row 11 lies under the lens window and inside the
    // sampled square: the lens shows it, not its own picture.
    const QPoint hidden = desktop.mark(10, 11);
    ASSERT_TRUE(lens->contains(hidden));
    const QPoint shownAt = inLens(*lens, pointer, hidden);
    const QImage screen = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return near(s.pixel(shownAt), desktop.colour(10, 11));
    });
    EXPECT_TRUE(near(screen.pixel(shownAt), desktop.colour(10, 11))) << describe(screen.pixel(shownAt));
    const QPoint centre = inLens(*lens, pointer, desktop.mark(11, 11));
    EXPECT_TRUE(near(screen.pixel(centre), desktop.colour(11, 11))) << describe(screen.pixel(centre));
}
