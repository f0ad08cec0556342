// How a sticker's image fills its window, without a window: the zoom and its
// limits, the window sizes, and the part of a zoomed image a window shows as
// it is zoomed, panned, turned and restored. Odd sizes throughout: 1 pt sides
// and sides that are not a multiple of 8.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerViewport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
const QRectF screen(0, 0, 1000, 800);
}  // namespace

TEST(PinnedStickerViewport, AZoomIsClampedAndATinyChangeIsNone)
{
    struct Case {
        double start;
        double requested;
        double upper;
        double scale;
        int percent;
        std::optional<double> ratio;
    };
    const Case cases[] = {
        {1.0, 0, 5, 0.05, 5, 0.05},
        {1.0, -3, 5, 0.05, 5, 0.05},
        {1.0, std::nan(""), 5, 0.05, 5, 0.05},
        {1.0, 7, 5, 5.0, 500, 5.0},
        {1.0, inf, 5, 5.0, 500, 5.0},
        // The texture limit of a large image comes in as the upper bound.
        {1.0, 7, 1.5, 1.5, 150, 1.5},
        {1.0, 1.00005, 5, 1.0, 100, std::nullopt},
        {1.0, 1.0002, 5, 1.0002, 100, 1.0002},
        // Halves of a percent round away from zero.
        {1.0, 0.125, 5, 0.125, 13, 0.125},
        {0.05, 0.001, 5, 0.05, 5, std::nullopt},
        // A first scale below the range (the fit of a huge image) is kept until
        // the next zoom, which lands inside it.
        {0.0125, 0.01375, 5, 0.05, 5, 4.0},
    };
    for (const Case& c : cases) {
        PinnedStickerViewport viewport({301, 1}, c.start);
        const std::optional<double> ratio = viewport.zoom(c.requested, c.upper);
        EXPECT_DOUBLE_EQ(viewport.scale(), c.scale) << c.start << " to " << c.requested;
        EXPECT_EQ(viewport.percent(), c.percent) << c.start << " to " << c.requested;
        ASSERT_EQ(ratio.has_value(), c.ratio.has_value()) << c.start << " to " << c.requested;
        if (ratio) {
            EXPECT_DOUBLE_EQ(*ratio, *c.ratio) << c.start << " to " << c.requested;
        }
    }
}

TEST(PinnedStickerViewport, WindowSizesTurnRoundAndNeverDropBelowOnePoint)
{
    struct Case {
        QSizeF base;
        double scale;
        int turns;
        QSizeF expected;
    };
    const Case cases[] = {
        {{1, 1}, 0.05, 0, {1, 1}},         {{301, 1}, 2, 1, {2, 602}},        {{1001, 333}, 0.5, 0, {501, 167}},
        {{1001, 333}, 0.5, 3, {167, 501}}, {{1001, 333}, 0.5, 2, {501, 167}}, {{0, 0}, 3, 0, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinnedStickerViewport(c.base, 1).windowSize(c.scale, c.turns), c.expected)
            << c.base.width() << "x" << c.base.height() << " at " << c.scale << ", turns " << c.turns;

    // Viewport zoom keeps each side of the window within the longest a window may have.
    const PinnedStickerViewport zoomed({4000, 1000}, 5);
    EXPECT_EQ(zoomed.viewportWindowSize(1, true, 6000), QSizeF(5000, 6000));
    EXPECT_EQ(zoomed.viewportWindowSize(1, false, 6000), QSizeF(5000, 20000));
}

TEST(PinnedStickerViewport, TheTextureLimitFollowsTheLongestSideAndTheBackingScale)
{
    struct Case {
        QSizeF base;
        double backing;
        double limit;
    };
    const Case cases[] = {
        {{4000, 3000}, 2, 1.5}, {{0, 0}, 2, 5.0},       {{0, 10}, 1, 1200},
        {{1, 1}, 1.5, 8000},    {{300000, 1}, 2, 0.05}, {{std::nan(""), 1}, 1, 5.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PinnedStickerViewport(c.base, 1).textureSafeMaxScale(c.backing), c.limit)
            << c.base.width() << "x" << c.base.height() << " at " << c.backing;
}

TEST(PinnedStickerViewport, AWholeImageZoomsAboutTheAnchorAndStaysOnItsScreen)
{
    struct Case {
        const char* name;
        QPointF anchor;
        std::optional<QRectF> screen;
        QRectF expected;
    };
    const Case cases[] = {
        // The bottom-left corner is inside the frame: it stays.
        {"corner", {100, 100}, screen, {100, 100, 602, 402}},
        // Outside the frame: about the centre (250.5, 200.5), halves away from
        // zero, then back onto the screen.
        {"outside", {900, 700}, screen, {0, 0, 602, 402}},
        {"outside, no screen", {900, 700}, std::nullopt, {-51, -1, 602, 402}},
        // The top and right edges are outside the frame.
        {"top edge", {250, 301}, std::nullopt, {-51, -1, 602, 402}},
    };
    for (const Case& c : cases) {
        PinnedStickerViewport viewport({301, 201}, 1);
        const QRectF current(100, 100, 301, 201);
        const double ratio = *viewport.zoom(2, 5);
        const auto framing = viewport.zoomed(current, c.anchor, ratio, 0, c.screen, 6000, false);
        EXPECT_EQ(framing.frame, c.expected) << c.name;
        EXPECT_EQ(framing.unitRect, std::nullopt) << c.name;
        EXPECT_EQ(viewport.contentOrigin(), QPointF()) << c.name;
    }
}

// A 4001 × 3 image, twice as large, is longer than a window may be (6000 pt):
// the window is cut to the screen and shows the part around the anchor, then
// pans, and the whole image shows again once it is zoomed back.
TEST(PinnedStickerViewport, AZoomedImageIsCutToTheScreenPansAndComesBackWhole)
{
    PinnedStickerViewport viewport({4001, 3}, 1);
    const QRectF start(0, 400, 4001, 3);
    const double ratio = *viewport.zoom(2, 5);
    auto framing = viewport.zoomed(start, {500, 401}, ratio, 0, screen, 6000, true);
    // The virtual frame starts at (-500, 399) and is 8002 × 6.
    EXPECT_EQ(framing.frame, QRectF(0, 399, 1000, 6));
    EXPECT_EQ(viewport.contentOrigin(), QPointF(500, 0));
    ASSERT_TRUE(framing.unitRect);
    EXPECT_DOUBLE_EQ(framing.unitRect->x(), 500.0 / 8002);
    EXPECT_DOUBLE_EQ(framing.unitRect->width(), 1000.0 / 8002);
    EXPECT_EQ(framing.unitRect->y(), 0);
    EXPECT_EQ(framing.unitRect->height(), 1);
    EXPECT_TRUE(viewport.setUnitRect(framing.unitRect));

    struct Pan {
        QPointF delta;
        QRectF frame;
        QPointF origin;
    };
    // A drag to the right moves the image right under the window; past the
    // image's left end the window shrinks to what is left of it on the screen.
    const Pan pans[] = {
        {{100, 0}, {0, 399, 1000, 6}, {400, 0}},
        {{1000, 0}, {600, 399, 400, 6}, {0, 0}},
    };
    for (const Pan& pan : pans) {
        framing = viewport.dragged(framing.frame, pan.delta, 0, screen, 6000);
        EXPECT_EQ(framing.frame, pan.frame) << pan.delta.x();
        EXPECT_EQ(viewport.contentOrigin(), pan.origin) << pan.delta.x();
        ASSERT_TRUE(framing.unitRect) << pan.delta.x();
        EXPECT_DOUBLE_EQ(framing.unitRect->x(), pan.origin.x() / 8002) << pan.delta.x();
        EXPECT_DOUBLE_EQ(framing.unitRect->width(), pan.frame.width() / 8002) << pan.delta.x();
        viewport.setUnitRect(framing.unitRect);
    }

    const double back = *viewport.zoom(1, 5);
    framing = viewport.zoomed(framing.frame, {700, 401}, back, 0, screen, 6000, true);
    EXPECT_EQ(framing.unitRect, std::nullopt);
    EXPECT_EQ(viewport.contentOrigin(), QPointF());
    EXPECT_EQ(framing.frame.size(), QSizeF(4001, 3));
    EXPECT_TRUE(viewport.setUnitRect(std::nullopt));
    EXPECT_FALSE(viewport.setUnitRect(std::nullopt)) << "an unchanged part is no change";
}

TEST(PinnedStickerViewport, ATurnShowsTheMiddleOfTheZoomedImage)
{
    // 4000 × 1000 at 5 is 20000 × 5000; turned, a 5000 × 6000 window shows its
    // middle.
    PinnedStickerViewport viewport({4000, 1000}, 5);
    const QSizeF window = viewport.viewportWindowSize(1, true, 6000);
    const std::optional<QRectF> part = viewport.applyRotatedViewport(1, window, true);
    ASSERT_TRUE(part);
    EXPECT_DOUBLE_EQ(part->x(), 0);
    EXPECT_DOUBLE_EQ(part->y(), 0.35);
    EXPECT_DOUBLE_EQ(part->width(), 1);
    EXPECT_DOUBLE_EQ(part->height(), 0.3);
    EXPECT_EQ(viewport.contentOrigin(), QPointF(0, 7000));

    // Without viewport zoom, or when the window holds the whole image, there
    // is no part.
    EXPECT_EQ(viewport.applyRotatedViewport(1, window, false), std::nullopt);
    EXPECT_EQ(viewport.contentOrigin(), QPointF());
    PinnedStickerViewport thin({301, 1}, 1);
    EXPECT_EQ(thin.applyRotatedViewport(1, thin.viewportWindowSize(1, true, 6000), true), std::nullopt);
    EXPECT_EQ(thin.contentOrigin(), QPointF());
}

TEST(PinnedStickerViewport, ARestoredScaleShowsTheWholeImage)
{
    struct Case {
        QSizeF base;
        double stored;
        bool viewportZoom;
        double backing;
        double expected;
    };
    const Case cases[] = {
        {{100, 100}, std::nan(""), false, 1, 1.0},
        {{100, 100}, 0, false, 1, 0.05},
        {{100, 100}, 9, false, 1, 5.0},
        {{4000, 3000}, 9, false, 2, 1.5},
        {{4000, 3000}, 9, true, 2, 1.5},
        // The window side limit has no floor of its own: a 300000 pt image
        // shows whole only below the smallest zoom.
        {{300000, 1}, 1, false, 2, 0.05},
        {{300000, 1}, 1, true, 2, 0.02},
    };
    for (const Case& c : cases) {
        PinnedStickerViewport viewport(c.base, 3);
        // Panned into a cut image first: restoring starts from the whole image.
        viewport.dragged({0, 0, 10, 10}, {-50, 0}, 0, screen, 1);
        ASSERT_EQ(viewport.contentOrigin(), QPointF(50, 0));
        viewport.restoreScale(c.stored, c.viewportZoom, c.backing);
        EXPECT_DOUBLE_EQ(viewport.scale(), c.expected) << c.base.width() << " stored " << c.stored;
        EXPECT_EQ(viewport.percent(), int(std::round(c.expected * 100)));
        EXPECT_EQ(viewport.contentOrigin(), QPointF());
    }
}

TEST(PinnedStickerViewport, AStoredBaseIsTakenOnlyWhenItCanShowWhole)
{
    struct Case {
        std::optional<QSizeF> stored;
        bool taken;
    };
    const Case cases[] = {
        {QSizeF(1, 1), true},
        {QSizeF(301, 7), true},
        // 120000 × 0.05 is exactly the 6000 pt a window may have.
        {QSizeF(120000, 1), true},
        {QSizeF(120001, 1), false},
        {QSizeF(0.5, 10), false},
        {QSizeF(std::nan(""), 10), false},
        {QSizeF(inf, 10), false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        PinnedStickerViewport viewport({640, 480}, 1);
        EXPECT_EQ(viewport.takeStoredBase(c.stored, 6000), c.taken) << (c.stored ? c.stored->width() : -1);
        EXPECT_EQ(viewport.baseSize(), c.taken ? *c.stored : QSizeF(640, 480));
    }
}

TEST(PinnedStickerViewport, ANewBaseKeepsOrResetsTheZoom)
{
    PinnedStickerViewport viewport({300, 200}, 1);
    viewport.zoom(2.5, 5);
    viewport.adoptBase({333, 77});
    EXPECT_EQ(viewport.baseSize(), QSizeF(333, 77));
    EXPECT_EQ(viewport.percent(), 250) << "an edited image keeps its zoom";
    viewport.rebase({641, 1});
    EXPECT_EQ(viewport.baseSize(), QSizeF(641, 1));
    EXPECT_EQ(viewport.scale(), 1.0) << "a resized window is the new 100 %";
    EXPECT_EQ(viewport.percent(), 100);
    viewport.takeScale(0.333);
    EXPECT_EQ(viewport.percent(), 33);
}
