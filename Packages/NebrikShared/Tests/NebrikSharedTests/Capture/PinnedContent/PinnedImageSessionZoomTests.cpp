// Zooming a sticker: which scale each input asks for and where it is clamped,
// how the window follows about the anchor and stays on its screen, the viewport
// of a zoomed image, and the zoom display.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "SessionTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Animation = PinnedStickerScaleAnimation;

TEST(PinnedImageSessionZoom, RequestedScalesAreClampedToTheRangeAndTheTextureLimit)
{
    struct Case {
        QSizeF base;
        double backing;
        bool viewportZoom;
        double requested;
        double expected;
    };
    const Case cases[] = {
        {.base = {100, 100}, .backing = 1, .viewportZoom = false, .requested = 0, .expected = 0.05},
        {.base = {100, 100}, .backing = 1, .viewportZoom = false, .requested = -3, .expected = 0.05},
        {.base = {100, 100}, .backing = 1, .viewportZoom = false, .requested = 7, .expected = 5.0},
        {.base = {100, 100}, .backing = 1, .viewportZoom = true, .requested = 7, .expected = 5.0},
        // 4000 pt at backing 2 is 8000 device pixels: 12000 / 8000.
        {.base = {4000, 3000}, .backing = 2, .viewportZoom = false, .requested = 7, .expected = 1.5},
        // Viewport zoom may go beyond the texture limit.
        {.base = {4000, 3000}, .backing = 2, .viewportZoom = true, .requested = 7, .expected = 5.0},
        {.base = {100, 100}, .backing = 1, .viewportZoom = false, .requested = std::nan(""), .expected = 0.05},
    };
    for (const Case& c : cases) {
        SessionFixture f(c.base, {0, 0, 100, 100}, c.backing);
        f.session.sizing().supportsViewportZoom = c.viewportZoom;
        f.session.setScale(c.requested, {50, 50}, Animation::immediate);
        EXPECT_DOUBLE_EQ(f.session.scale(), c.expected) << c.requested;
        EXPECT_EQ(f.session.percent(), int(std::round(c.expected * 100)));
    }
}

TEST(PinnedImageSessionZoom, ZoomingInStepsStopAtTheTextureLimit)
{
    SessionFixture f({4000, 3000}, {0, 0, 400, 300}, 2, 0.1);
    for (int i = 0; i < 40; ++i)
        f.session.zoomIn();
    EXPECT_EQ(f.session.percent(), 150);
}

TEST(PinnedImageSessionZoom, EachInputAsksForItsScaleWithItsAnimation)
{
    struct Case {
        const char* name;
        std::function<void(PinnedImageSessionController&)> input;
        double factor;
    };
    const QPointF inside(150, 150);
    const Case cases[] = {
        {"line scroll", [&](auto& s) { s.applyScroll(1, false, inside); }, std::exp(0.1)},
        {"precise scroll", [&](auto& s) { s.applyScroll(-10, true, inside); }, std::exp(-0.1)},
        {"pinch", [&](auto& s) { s.applyMagnify(0.1, inside); }, 1.2},
        {"pinch held at 0.01", [&](auto& s) { s.applyMagnify(-0.6, inside); }, 0.05},
        {"zoom in", [](auto& s) { s.zoomIn(); }, 1.1},
        {"zoom out", [](auto& s) { s.zoomOut(); }, 1 / 1.1},
    };
    for (const Case& c : cases) {
        SessionFixture f({200, 200}, {100, 100, 200, 200});
        c.input(f.session);
        EXPECT_NEAR(f.session.scale(), std::max(c.factor, 0.05), 1e-9) << c.name;
        // The window takes the new frame at once, animated or not: one change.
        EXPECT_EQ(f.frameReports, 1) << c.name;
        f.clock.advance(0.2);
        EXPECT_EQ(f.frameReports, 1) << c.name;
    }
    // A pinch of 0 is no step at all.
    SessionFixture still({200, 200}, {100, 100, 200, 200});
    still.session.applyMagnify(0, inside);
    EXPECT_FALSE(still.session.zoomHUD().isVisible());
}

TEST(PinnedImageSessionZoom, ATinyChangeDoesNothingAtAll)
{
    SessionFixture f({200, 200}, {100, 100, 200, 200});
    f.session.setScale(1.00005, {150, 150}, Animation::immediate);
    EXPECT_DOUBLE_EQ(f.session.scale(), 1.0);
    EXPECT_EQ(f.session.frame(), QRectF(100, 100, 200, 200));
    EXPECT_FALSE(f.session.zoomHUD().isVisible());
    EXPECT_EQ(f.frameReports, 0);
}

TEST(PinnedImageSessionZoom, TheWindowKeepsTheAnchorStillAndStaysOnTheAnchorsScreen)
{
    struct Case {
        const char* name;
        QRectF start;
        QPointF anchor;
        double scale;
        QRectF expected;
    };
    const Case cases[] = {
        {.name = "bottom-left corner stays",
         .start = {100, 100, 200, 100},
         .anchor = {100, 100},
         .scale = 2,
         .expected = {100, 100, 400, 200}},
        {.name = "an inner point stays",
         .start = {100, 100, 200, 100},
         .anchor = {150, 125},
         .scale = 2,
         .expected = {50, 75, 400, 200}},
        {.name = "outside: about the centre",
         .start = {100, 100, 200, 100},
         .anchor = {900, 700},
         .scale = 2,
         .expected = {0, 50, 400, 200}},
        {.name = "the top edge is outside",
         .start = {100, 100, 200, 100},
         .anchor = {100, 200},
         .scale = 2,
         .expected = {0, 50, 400, 200}},
        {.name = "the right edge is outside",
         .start = {100, 100, 200, 100},
         .anchor = {300, 100},
         .scale = 2,
         .expected = {0, 50, 400, 200}},
        {.name = "pushed back inside the screen",
         .start = {0, 0, 200, 100},
         .anchor = {100, 50},
         .scale = 2,
         .expected = {0, 0, 400, 200}},
        {.name = "larger than the screen covers it",
         .start = {100, 100, 200, 200},
         .anchor = {150, 150},
         .scale = 5,
         .expected = {0, -100, 1000, 1000}},
    };
    for (const Case& c : cases) {
        SessionFixture f({c.start.width(), c.start.height()}, c.start);
        f.session.setScale(c.scale, c.anchor, Animation::immediate);
        EXPECT_EQ(f.session.frame(), c.expected) << c.name;
    }
}

TEST(PinnedImageSessionZoom, ZoomWithoutAnAnchorUsesThePointerOverTheWindowElseItsCentre)
{
    SessionFixture f({200, 100}, {100, 100, 200, 100});
    f.screens.setPointer({100, 100});
    f.session.zoomIn();
    EXPECT_EQ(f.session.frame(), QRectF(100, 100, 220, 110));
    f.screens.setPointer({900, 700});
    f.session.resetZoomTo100();
    EXPECT_EQ(f.session.frame(), QRectF(110, 105, 200, 100));
    EXPECT_EQ(f.frameReports, 2);
    f.clock.advance(0.15);
    EXPECT_EQ(f.frameReports, 2);
}

TEST(PinnedImageSessionZoom, AViewportShowsPartOfAnImageLargerThanAWindowMayBe)
{
    // 3000 × 2000 at backing 2: the window may be 6000 pt on a side.
    SessionFixture f({3000, 2000}, {0, 0, 3000, 2000}, 2);
    FakeTransformHost host;
    f.session.setAnimationHost(&host);
    f.session.sizing().supportsViewportZoom = true;
    f.session.setScale(2.5, {500, 400}, Animation::immediate);
    // 7500 × 5000 virtual: wider than 6000, so the window is the screen's part.
    EXPECT_EQ(f.session.frame(), QRectF(0, 0, 1000, 800));
    ASSERT_TRUE(f.session.viewportUnitRect());
    const QRectF unit = *f.session.viewportUnitRect();
    EXPECT_NEAR(unit.width(), 1000.0 / 7500, 1e-9);
    EXPECT_NEAR(unit.height(), 800.0 / 5000, 1e-9);
    EXPECT_NEAR(unit.x(), 750.0 / 7500, 1e-9);
    EXPECT_NEAR(unit.y(), 600.0 / 5000, 1e-9);
    ASSERT_FALSE(host.viewports.isEmpty());
    EXPECT_EQ(host.viewports.last(), f.session.viewportUnitRect());

    // Back within the limit the whole image shows again.
    f.session.setScale(1.0, {500, 400}, Animation::immediate);
    EXPECT_FALSE(f.session.viewportUnitRect());
    EXPECT_EQ(host.viewports.last(), std::nullopt);
    EXPECT_EQ(f.session.frame().size(), QSizeF(3000, 2000));
}

TEST(PinnedImageSessionZoom, WithoutAWindowTheScaleStillChangesAndTheDisplayShows)
{
    Platform::ManualScheduler clock;
    PinnedImageSessionController session({100, 100}, 1, clock);
    session.zoomIn(QPointF(10, 10));
    EXPECT_EQ(session.percent(), 110);
    EXPECT_TRUE(session.zoomHUD().isVisible());
    EXPECT_EQ(session.frame(), QRectF());
}

TEST(PinnedImageZoomHUDWindow, ShowsThePercentAboveTheAnchorAndHidesASecondAfterTheLastChange)
{
    SessionFixture f({200, 200}, {100, 100, 200, 200});
    PinnedImageZoomHUDWindow& hud = f.session.zoomHUD();
    int measured = 0;
    hud.measure = [&](const QString& text) {
        ++measured;
        return QSizeF(text.size() * 10 + 1, 20);
    };
    f.session.zoomIn(QPointF(100.5, 300.4));
    EXPECT_TRUE(hud.isVisible());
    EXPECT_EQ(hud.text(), QStringLiteral("110%"));
    // 41 wide: round(100.5 − 20.5) = 80; round(300.4 + 12) = 312.
    EXPECT_EQ(hud.frame(), QRectF(80, 312, 41, 20));

    // Zooming on keeps it up; it goes one second after the last change.
    f.clock.advance(0.8);
    f.session.zoomIn(QPointF(150, 150));
    f.clock.advance(0.8);
    EXPECT_TRUE(hud.isVisible());
    EXPECT_EQ(hud.text(), QStringLiteral("121%"));
    f.clock.advance(0.25);
    EXPECT_FALSE(hud.isVisible());

    // The same percentage is not measured again; hide cancels the pending hide.
    hud.show(121, {0, 0});
    hud.show(121, {10, 0});
    EXPECT_EQ(measured, 2);
    f.session.zoomHUD().hide();
    EXPECT_FALSE(hud.isVisible());
    EXPECT_EQ(f.clock.pendingCount(), 0);
}
