// Rotation, flips, the viewport of a zoomed image, restoring, the edge resizes
// and the scroll steps of opacity and font size.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "SessionTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikShared;
using Edge = PinnedImageResizeEdge;

TEST(PinnedImageSessionRotation, WithoutAHostATurnAppliesAtOnceAboutTheCentre)
{
    SessionFixture f({300, 200}, {100, 100, 300, 200});
    f.session.beginTextEditing();
    f.session.rotate90DegreesClockwise();
    EXPECT_EQ(f.session.rotationQuarterTurns(), 1);
    EXPECT_EQ(f.session.frame(), QRectF(150, 50, 200, 300));
    EXPECT_EQ(f.frameReports, 1);
    EXPECT_FALSE(f.session.isEditingText());
    for (int i = 0; i < 3; ++i)
        f.session.rotate90DegreesClockwise();
    EXPECT_EQ(f.session.rotationQuarterTurns(), 0);
    EXPECT_EQ(f.session.frame(), QRectF(100, 100, 300, 200));
}

// A turn near an edge of the screen keeps the sticker, its controls with it,
// inside the visible area (the screen is 1000 x 800, its top 24 points taken by
// the panel; y up).
TEST(PinnedImageSessionRotation, ATurnNearAnEdgeKeepsTheStickerInsideTheVisibleArea)
{
    struct Case {
        const char* name;
        QRectF frame;
        QRectF turned;
    };
    const Case cases[] = {
        {.name = "a wide photo under the panel turns tall and moves down",
         .frame = {100, 600, 300, 150},
         .turned = {175, 476, 150, 300}},
        {.name = "by the bottom edge it moves up", .frame = {500, 10, 300, 150}, .turned = {575, 0, 150, 300}},
        {.name = "by the right edge it moves left", .frame = {850, 300, 150, 300}, .turned = {700, 375, 300, 150}},
        {.name = "in the middle it turns about its centre",
         .frame = {400, 300, 300, 150},
         .turned = {475, 225, 150, 300}},
    };
    for (const Case& c : cases) {
        SessionFixture f({c.frame.width(), c.frame.height()}, c.frame);
        f.session.rotate90DegreesClockwise();
        EXPECT_EQ(f.session.frame(), c.turned) << c.name;
    }
    // With a host, the spin already aims at the shifted frame.
    SessionFixture f({300, 150}, {100, 600, 300, 150});
    FakeTransformHost host;
    f.session.setAnimationHost(&host);
    f.session.rotate90DegreesClockwise();
    ASSERT_TRUE(host.spin);
    EXPECT_EQ(host.spin->target, QRectF(175, 476, 150, 300));
}

TEST(PinnedImageSessionRotation, WithAHostTheTurnIsCommittedWhenTheSpinEnds)
{
    SessionFixture f({300, 200}, {100, 100, 300, 200});
    FakeTransformHost host;
    f.session.setAnimationHost(&host);
    QStringList events;
    f.session.onTransformAnimationWillStart = [&] { events << QStringLiteral("willStart"); };
    f.session.onTransformAnimationDidFinish = [&] { events << QStringLiteral("didFinish"); };
    QObject::connect(&f.session, &PinnedImageSessionController::frameChanged,
                     [&] { events << QStringLiteral("frame"); });

    f.session.rotate90DegreesClockwise();
    ASSERT_TRUE(host.spin);
    EXPECT_EQ(host.spin->target, QRectF(150, 50, 200, 300));
    EXPECT_TRUE(f.session.isAnimatingTransform());
    EXPECT_EQ(f.session.rotationQuarterTurns(), 0);
    // A second request during the spin is ignored, as is a flip.
    f.session.rotate90DegreesClockwise();
    f.session.flipHorizontally();
    EXPECT_TRUE(host.flips.isEmpty());

    host.endSpin(f.session);
    EXPECT_EQ(f.session.rotationQuarterTurns(), 1);
    EXPECT_FALSE(f.session.isAnimatingTransform());
    EXPECT_EQ(f.session.frame(), QRectF(150, 50, 200, 300));
    EXPECT_EQ(host.commits, (QList<std::tuple<int, bool, bool>>{{1, false, false}}));
    // The window takes the turned frame, then the spin is over.
    EXPECT_EQ(events, (QStringList{"willStart", "frame", "didFinish"}));
}

TEST(PinnedImageSessionRotation, AHostThatGoesMidAnimationLeavesTheStickerFreeToTurnAgain)
{
    // Gone before the spin ended: cancelled, the window back where it was.
    {
        SessionFixture f({300, 200}, {100, 100, 300, 200});
        auto host = std::make_unique<FakeTransformHost>();
        f.session.setAnimationHost(host.get());
        int finished = 0;
        f.session.onTransformAnimationDidFinish = [&] { ++finished; };
        f.session.rotate90DegreesClockwise();
        // The host has grown the window for its spin.
        f.session.setFrame({80, 80, 354, 354});
        host.reset();
        EXPECT_FALSE(f.session.isAnimatingTransform());
        EXPECT_EQ(f.session.rotationQuarterTurns(), 0);
        EXPECT_EQ(f.session.frame(), QRectF(100, 100, 300, 200));
        EXPECT_EQ(finished, 1);
        // No host now: the next turn applies at once.
        f.session.rotate90DegreesClockwise();
        EXPECT_EQ(f.session.rotationQuarterTurns(), 1);
    }
    // Gone after the spin was committed: completed at the target frame.
    {
        SessionFixture f({300, 200}, {100, 100, 300, 200});
        auto host = std::make_unique<FakeTransformHost>();
        f.session.setAnimationHost(host.get());
        f.session.rotate90DegreesClockwise();
        host->spin->onSpinFinished();
        host.reset();
        EXPECT_FALSE(f.session.isAnimatingTransform());
        EXPECT_EQ(f.session.rotationQuarterTurns(), 1);
        EXPECT_EQ(f.session.frame(), QRectF(150, 50, 200, 300));
    }
    // A flip: cancelled, the flag unchanged, flips possible again.
    {
        SessionFixture f({300, 200}, {100, 100, 300, 200});
        auto host = std::make_unique<FakeTransformHost>();
        f.session.setAnimationHost(host.get());
        f.session.flipVertically();
        host.reset();
        EXPECT_FALSE(f.session.isAnimatingTransform());
        EXPECT_FALSE(f.session.flipVertical());
        f.session.flipVertically();
        EXPECT_TRUE(f.session.flipVertical());
    }
    // A replacement found through the resolver serves the next animation, and a
    // late callback of the old one does nothing.
    {
        SessionFixture f({300, 200}, {100, 100, 300, 200});
        auto old = std::make_unique<FakeTransformHost>();
        FakeTransformHost replacement;
        f.session.setAnimationHost(old.get());
        f.session.transforms().resolve = [&]() -> PinnedImageTransformAnimating* { return &replacement; };
        f.session.flipHorizontally();
        auto lateCompletion = old->flip;
        old.reset();
        f.session.flipHorizontally();
        ASSERT_TRUE(replacement.flip);
        lateCompletion();
        EXPECT_TRUE(f.session.isAnimatingTransform());
        replacement.endFlip();
        EXPECT_TRUE(f.session.flipHorizontal());
    }
}

TEST(PinnedImageSessionFlip, FlipsToggleTheirFlagAndNeverMoveTheWindow)
{
    SessionFixture f({300, 200}, {100, 100, 300, 200});
    f.session.flipHorizontally();
    EXPECT_TRUE(f.session.flipHorizontal());
    f.session.flipHorizontally();
    EXPECT_FALSE(f.session.flipHorizontal());

    FakeTransformHost host;
    f.session.setAnimationHost(&host);
    f.session.beginImageTextSelection();
    f.session.flipVertically();
    EXPECT_FALSE(f.session.isSelectingImageText());
    EXPECT_EQ(host.flips, QStringList{"vertical"});
    EXPECT_FALSE(f.session.flipVertical());
    host.endFlip();
    EXPECT_TRUE(f.session.flipVertical());
    EXPECT_EQ(host.commits, (QList<std::tuple<int, bool, bool>>{{0, false, true}}));
    EXPECT_EQ(f.frameReports, 0);
    EXPECT_EQ(f.session.frame(), QRectF(100, 100, 300, 200));
}

TEST(PinnedImageSessionViewport, ARotatedViewportShowsTheMiddleOfTheTurnedImage)
{
    // 4000 × 1000 at scale 5 is 20000 × 5000 pt; backing 2 allows 6000 pt.
    SessionFixture f({4000, 1000}, {0, 0, 6000, 5000}, 2, 5);
    f.session.sizing().supportsViewportZoom = true;
    FakeTransformHost host;
    f.session.setAnimationHost(&host);
    f.session.rotate90DegreesClockwise();
    ASSERT_TRUE(host.spin);
    EXPECT_EQ(host.spin->target.size(), QSizeF(5000, 6000));
    host.endSpin(f.session);
    ASSERT_TRUE(f.session.viewportUnitRect());
    const QRectF unit = *f.session.viewportUnitRect();
    EXPECT_NEAR(unit.x(), 0, 1e-9);
    EXPECT_NEAR(unit.y(), 0.35, 1e-9);
    EXPECT_NEAR(unit.width(), 1, 1e-9);
    EXPECT_NEAR(unit.height(), 0.3, 1e-9);
}

TEST(PinnedImageSessionViewport, PanningMovesTheImageAndLeavingZoomsBack)
{
    SessionFixture f({3000, 2000}, {0, 0, 3000, 2000}, 2);
    f.session.sizing().supportsViewportZoom = true;
    // The whole image visible: nothing to pan, nothing to leave.
    f.session.dragViewport({50, 50});
    f.session.exitViewportZoomIfNeeded();
    EXPECT_EQ(f.session.frame(), QRectF(0, 0, 3000, 2000));
    EXPECT_EQ(f.frameReports, 0);

    f.session.setScale(2.5, {500, 400}, PinnedStickerScaleAnimation::immediate);
    const QRectF before = *f.session.viewportUnitRect();
    f.session.dragViewport({75, 0});
    // The image moves right under the window: its left part shows more.
    EXPECT_NEAR(f.session.viewportUnitRect()->x(), before.x() - 75.0 / 7500, 1e-9);
    EXPECT_EQ(f.session.frame(), QRectF(0, 0, 1000, 800));

    // Text selection first zooms back to a scale at which all of it shows.
    f.session.beginImageTextSelection();
    EXPECT_TRUE(f.session.isSelectingImageText());
    EXPECT_FALSE(f.session.viewportUnitRect());
    EXPECT_DOUBLE_EQ(f.session.scale(), 2.0);
}

TEST(PinnedImageSessionViewport, WhileTextIsSelectedZoomingInStopsWhereTheWholeImageStillShows)
{
    // The words are found on the whole image, so no zoom may crop it while
    // they can be selected; once selection ends zoom goes on into a part.
    struct Case {
        const char* name;
        std::function<void(PinnedImageSessionController&)> zoomIn;
    };
    const Case cases[] = {
        {"key", [](PinnedImageSessionController& s) { s.zoomIn(QPointF(500, 400)); }},
        {"wheel",
         [](PinnedImageSessionController& s) {
             s.applyScroll(3, false, {500, 400});
         }},
        {"trackpad",
         [](PinnedImageSessionController& s) {
             s.applyScroll(40, true, {500, 400});
         }},
        {"pinch",
         [](PinnedImageSessionController& s) {
             s.applyMagnify(0.5, {500, 400});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 3000 pt wide at backing 2: the whole image shows up to scale 2.
        SessionFixture f({3000, 2000}, {0, 0, 1500, 1000}, 2, 0.5);
        f.session.sizing().supportsViewportZoom = true;
        f.session.beginImageTextSelection();
        for (int i = 0; i < 20; ++i)
            c.zoomIn(f.session);
        EXPECT_FALSE(f.session.viewportUnitRect());
        EXPECT_DOUBLE_EQ(f.session.scale(), 2.0);
        EXPECT_EQ(f.session.frame().size(), QSizeF(6000, 4000));

        f.session.finishImageTextSelection();
        c.zoomIn(f.session);
        EXPECT_GT(f.session.scale(), 2.0);
        EXPECT_TRUE(f.session.viewportUnitRect());
    }
}

TEST(PinnedImageSessionViewport, AdoptingANewBaseDropsTurnsFlipsAndViewportButKeepsTheScale)
{
    SessionFixture f({300, 200}, {100, 100, 300, 200}, 1, 1.5);
    f.session.rotate90DegreesClockwise();
    f.session.flipHorizontally();
    f.session.adoptBaseSize({200, 300});
    EXPECT_EQ(f.session.initialSize(), QSizeF(200, 300));
    EXPECT_EQ(f.session.rotationQuarterTurns(), 0);
    EXPECT_FALSE(f.session.flipHorizontal());
    EXPECT_DOUBLE_EQ(f.session.scale(), 1.5);
}

TEST(PinnedImageSessionRestore, StoredValuesAreBroughtIntoRange)
{
    struct Case {
        const char* name;
        PinnedStickerRestoreState state;
        int turns;
        double scale;
        QSizeF base;
    };
    const auto state = [](int turns, double scale, std::optional<QSizeF> base = std::nullopt) {
        PinnedStickerRestoreState s;
        s.rotationQuarterTurns = turns;
        s.scale = scale;
        s.baseSize = base;
        return s;
    };
    const Case cases[] = {
        {"seven turns", state(7, 1), 3, 1, {400, 300}},
        {"minus one turn", state(-1, 1), 3, 1, {400, 300}},
        {"scale 0", state(0, 0), 0, 0.05, {400, 300}},
        {"scale 9 within the texture", state(0, 9), 0, 5, {400, 300}},
        {"scale 9 of a large base", state(0, 9, QSizeF(4000, 3000)), 0, 3, {4000, 3000}},
        {"a damaged scale", state(0, std::nan("")), 0, 1, {400, 300}},
        // Beyond anything a window can show, even at the smallest scale.
        {"a base from a damaged record", state(0, 1, QSizeF(1e9, 1e9)), 0, 1, {400, 300}},
        {"an empty base", state(0, 1, QSizeF(0, 300)), 0, 1, {400, 300}},
    };
    for (const Case& c : cases) {
        SessionFixture f({400, 300}, {100, 100, 400, 300});
        f.session.sizing().isImageGeometry = true;
        f.session.restore(c.state);
        EXPECT_EQ(f.session.rotationQuarterTurns(), c.turns) << c.name;
        EXPECT_DOUBLE_EQ(f.session.scale(), c.scale) << c.name;
        EXPECT_EQ(f.session.initialSize(), c.base) << c.name;
        EXPECT_LE(std::max(f.session.frame().width(), f.session.frame().height()), 12000.0) << c.name;
        EXPECT_LE(f.frameReports, 1) << c.name << ": one frame change at most";
    }
}

TEST(PinnedImageSessionRestore, ATextStickerTakesItsStoredFrameAtItsTopLeftCorner)
{
    PinnedStickerRestoreState state;
    state.frameSize = QSizeF(400, 120);
    state.textFontSize = 130;
    SessionFixture text({300, 200}, {100, 100, 300, 200});
    text.session.text().setInitial(QStringLiteral("note"), false);
    text.session.restore(state);
    EXPECT_EQ(text.session.frame(), QRectF(100, 180, 400, 120));
    EXPECT_DOUBLE_EQ(text.session.textFontSize(), 100);

    // An image ignores the stored frame; a frame no window can have is ignored.
    SessionFixture image({300, 200}, {100, 100, 300, 200});
    image.session.sizing().isImageGeometry = true;
    image.session.restore(state);
    EXPECT_EQ(image.session.frame(), QRectF(100, 100, 300, 200));
    EXPECT_FALSE(image.session.restoreState().textFontSize);

    state.frameSize = QSizeF(40000, 120);
    SessionFixture huge({300, 200}, {100, 100, 300, 200});
    huge.session.text().setInitial(QStringLiteral("note"), false);
    huge.session.restore(state);
    EXPECT_EQ(huge.session.frame(), QRectF(100, 100, 300, 200));
}

TEST(PinnedImageSessionResize, AnImageKeepsItsAspectAndShowsItsZoom)
{
    struct Case {
        const char* name;
        QSizeF base;
        int turns;
        QRectF start;
        Edge edge;
        QPointF delta;
        double scale;
        QRectF frame;
    };
    const Case cases[] = {
        {.name = "right edge",
         .base = {400, 300},
         .turns = 0,
         .start = {100, 100, 400, 300},
         .edge = Edge::right,
         .delta = {40, 0},
         .scale = 1.1,
         .frame = {100, 85, 440, 330}},
        {.name = "corner far inwards",
         .base = {400, 300},
         .turns = 0,
         .start = {100, 100, 400, 300},
         .edge = Edge::topLeft,
         .delta = {900, -900},
         .scale = 0.05,
         .frame = {480, 100, 20, 15}},
        {.name = "a turned image uses the turned base",
         .base = {400, 300},
         .turns = 1,
         .start = {100, 100, 300, 400},
         .edge = Edge::right,
         .delta = {30, 0},
         .scale = 1.1,
         .frame = {100, 80, 330, 440}},
        // No larger than zooming may make it: 12000 device pixels at backing 1.
        {.name = "held at the texture limit",
         .base = {4000, 3000},
         .turns = 0,
         .start = {0, 0, 4000, 3000},
         .edge = Edge::right,
         .delta = {90000, 0},
         .scale = 3,
         .frame = {0, -3000, 12000, 9000}},
    };
    for (const Case& c : cases) {
        SessionFixture f(c.base, c.start);
        for (int i = 0; i < c.turns; ++i)
            f.session.rotate90DegreesClockwise();
        f.session.setFrame(c.start);
        f.frameReports = 0;
        f.session.resizeFromEdge(c.start, c.edge, {0, 0}, c.delta);
        EXPECT_DOUBLE_EQ(f.session.scale(), c.scale) << c.name;
        EXPECT_EQ(f.session.frame(), c.frame) << c.name;
        EXPECT_EQ(f.frameReports, 1) << c.name;
        EXPECT_TRUE(f.session.zoomHUD().isVisible()) << c.name;
    }
}

TEST(PinnedImageSessionResize, AnythingElseTakesTheDraggedFrameAsItsNewBase)
{
    SessionFixture f({400, 200}, {100, 100, 400, 200}, 1, 1.5);
    f.session.text().setInitial(QStringLiteral("note"), false);
    f.session.text().setFontSize(20);
    f.session.resizeFrameFromEdge({100, 100, 400, 200}, Edge::right, {500, 150}, {560, 150});
    EXPECT_EQ(f.session.frame(), QRectF(100, 100, 460, 200));
    EXPECT_DOUBLE_EQ(f.session.textFontSize(), 30);
    EXPECT_DOUBLE_EQ(f.session.scale(), 1);
    EXPECT_EQ(f.session.percent(), 100);
    EXPECT_EQ(f.session.initialSize(), QSizeF(460, 200));
    EXPECT_FALSE(f.session.zoomHUD().isVisible());

    // Never below the minimum size, never beyond what a window may hold.
    f.session.sizing().minimumResizeSize = {240, 96};
    f.session.resizeFrameFromEdge({100, 100, 460, 200}, Edge::bottomLeft, {0, 0}, {1000, 1000});
    EXPECT_EQ(f.session.frame(), QRectF(320, 204, 240, 96));
    f.session.resizeFrameFromEdge({100, 100, 400, 200}, Edge::left, {0, 0}, {-50000, 0});
    EXPECT_EQ(f.session.frame(), QRectF(500 - 12000, 100, 12000, 200));
}

TEST(PinnedImageSessionResize, AViewportZoomedImageOrAMissingWindowIgnoresEdges)
{
    SessionFixture f({3000, 2000}, {0, 0, 3000, 2000}, 2);
    f.session.sizing().supportsViewportZoom = true;
    f.session.setScale(2.5, {500, 400}, PinnedStickerScaleAnimation::immediate);
    const QRectF frame = f.session.frame();
    f.session.resizeFromEdge(frame, Edge::right, {0, 0}, {40, 0});
    EXPECT_EQ(f.session.frame(), frame);
    EXPECT_DOUBLE_EQ(f.session.scale(), 2.5);

    PinnedImageSessionController windowless({100, 100}, 1, f.clock);
    windowless.resizeFrameFromEdge({0, 0, 100, 100}, Edge::right, {0, 0}, {40, 0});
    EXPECT_EQ(windowless.initialSize(), QSizeF(100, 100));
}

TEST(PinnedImageSessionScroll, OpacityAndFontSizeStepByTheKindOfDelta)
{
    struct Case {
        double start;
        double delta;
        bool precise;
        double opacity;
    };
    const Case opacity[] = {
        {.start = 0.5, .delta = 1, .precise = false, .opacity = 0.505},
        {.start = 0.5, .delta = 4, .precise = true, .opacity = 0.56},
        {.start = 0.5, .delta = 10, .precise = true, .opacity = 0.65},
        {.start = 0.99, .delta = 10, .precise = false, .opacity = 1},
        {.start = 0, .delta = -1, .precise = true, .opacity = 0},
    };
    for (const Case& c : opacity) {
        PinnedImageSessionController session({100, 100}, 1, Platform::Scheduler::shared());
        session.setOpacity(c.start);
        session.applyOpacityScroll(c.delta, c.precise);
        EXPECT_NEAR(session.opacity(), c.opacity, 1e-12) << c.start << " " << c.delta;
    }
    PinnedImageSessionController text({100, 100}, 1, Platform::Scheduler::shared());
    text.text().setInitial(QStringLiteral("note"), false);
    text.text().applyFontSizeScroll(4, true);
    EXPECT_DOUBLE_EQ(text.textFontSize(), 16);
    text.text().applyFontSizeScroll(10, false);
    EXPECT_DOUBLE_EQ(text.textFontSize(), 16.8);
    text.text().applyFontSizeScroll(-200, true);
    EXPECT_DOUBLE_EQ(text.textFontSize(), 10);
    text.text().setFontSize(100.00001);
    EXPECT_DOUBLE_EQ(text.textFontSize(), 100);
}
