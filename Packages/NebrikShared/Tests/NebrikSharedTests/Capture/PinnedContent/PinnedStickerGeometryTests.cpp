// Zoom geometry, edge hit tests and the first layout of image stickers and their
// chrome row. Screen points with y up, as the models use them.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageChromeLayout.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageInitialLayout.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerGeometry.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextResizeHitTesting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

namespace {

// QRectF's own == is fuzzy; geometry here is whole points.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.width(), expected.width());
    EXPECT_EQ(actual.height(), expected.height());
}

}  // namespace

TEST(PinnedStickerScaleGeometry, ZoomKeepsTheAnchorOrTheCentre)
{
    using PinnedStickerScaleGeometry::frameKeepingAnchor;
    const QRectF old(100, 100, 200, 100);
    expectRect(frameKeepingAnchor({100, 100}, old, {400, 200}), {100, 100, 400, 200});
    expectRect(frameKeepingAnchor({500, 500}, old, {400, 200}), {0, 50, 400, 200});
    expectRect(frameKeepingAnchor({250, 125}, old, {300, 150}), {25, 88, 300, 150});  // 87.5 rounds up
    // The maximum edges are outside the frame: the centre stays.
    expectRect(frameKeepingAnchor({300, 200}, old, {400, 200}), {0, 50, 400, 200});
    // A size that is not finite is no request at all.
    const double nan = std::nan("");
    expectRect(frameKeepingAnchor({100, 100}, old, {nan, 200}), old);
    expectRect(frameKeepingAnchor({100, 100}, old, {std::numeric_limits<double>::infinity(), 1}), old);
}

TEST(PinnedStickerScaleGeometry, ShiftingIntoTheVisibleArea)
{
    using PinnedStickerScaleGeometry::frameShifted;
    const QRectF container(0, 0, 1000, 800);
    expectRect(frameShifted(container, {900, -50, 200, 100}), {800, 0, 200, 100});
    expectRect(frameShifted(container, {100, 10, 1200, 100}), {0, 10, 1200, 100});
    expectRect(frameShifted(container, {-300, 10, 1200, 100}), {-200, 10, 1200, 100});
    expectRect(frameShifted(container, {-500, 10, 1200, 100}), {-200, 10, 1200, 100});
    expectRect(frameShifted(container, {10, 20, 30, 40}), {10, 20, 30, 40});
}

TEST(PinnedStickerViewportGeometry, CropAndWindowFrame)
{
    using namespace PinnedStickerViewportGeometry;
    EXPECT_FALSE(isCropped({500, 400}, {499.6, 400}));
    EXPECT_TRUE(isCropped({500, 400}, {499.4, 400}));
    EXPECT_TRUE(isCropped({500, 400}, {500, 399}));

    const QRectF screen(0, 0, 1440, 900);
    expectRect(windowFrame({-200, -200, 1500, 1500}, screen, 2000), {-200, -200, 1500, 1500});
    expectRect(windowFrame({-200, -100, 3000, 2000}, std::nullopt, 1000), {-200, -100, 3000, 2000});
    expectRect(windowFrame({-200, -100, 3000, 2000}, screen, 1000), {0, 0, 1440, 900});
    expectRect(windowFrame({2000, 100, 3000, 2000}, screen, 1000), {2000, 100, 1, 800});

    expectRect(virtualFrameKeepingAnchor({100, 100}, {0, 0, 200, 200}, {-50, -50}, 2, {800, 800}),
               {-200, -200, 800, 800});
    // Outside the window the centre is the anchor.
    expectRect(virtualFrameKeepingAnchor({900, 900}, {0, 0, 200, 200}, {-50, -50}, 2, {800, 800}),
               {-200, -200, 800, 800});
    expectRect(virtualFrameKeepingAnchor({100, 100}, {0, 0, 200, 200}, {-50, -50}, std::nan(""), {800, 800}),
               {-50, -50, 800, 800});
}

TEST(PinnedTextResizeHitTesting, EdgesInTheScrollViewAndOnScreen)
{
    using Edge = PinnedImageResizeEdge;
    const QRectF bounds(0, 0, 300, 200);
    struct Row {
        QPointF point;
        bool flipped;
        std::optional<Edge> edge;
    };
    const Row rows[] = {
        {.point = {297, 50}, .flipped = false, .edge = Edge::right},
        {.point = {295, 100}, .flipped = false, .edge = std::nullopt},
        {.point = {289, 11}, .flipped = false, .edge = Edge::bottomRight},
        {.point = {289, 189}, .flipped = true, .edge = Edge::bottomRight},
        {.point = {5, 5}, .flipped = false, .edge = Edge::left},
        {.point = {150, 195}, .flipped = false, .edge = Edge::top},
        {.point = {150, 195}, .flipped = true, .edge = Edge::bottom},
        {.point = {150, 5}, .flipped = false, .edge = Edge::bottom},
        {.point = {301, 50}, .flipped = false, .edge = std::nullopt},
        {.point = {150, 100}, .flipped = false, .edge = std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PinnedTextScrollResizeHitTester::edge(bounds, row.point, row.flipped), row.edge)
            << row.point.x() << ", " << row.point.y() << (row.flipped ? " flipped" : "");

    const QRectF window(100, 100, 300, 200);
    EXPECT_EQ(PinnedTextResizeEdgeHitTester::edge(window, {98, 200}, 6), Edge::left);
    EXPECT_EQ(PinnedTextResizeEdgeHitTester::edge(window, {93, 200}, 6), std::nullopt);
    EXPECT_EQ(PinnedTextResizeEdgeHitTester::edge(window, {402, 299}, 6), Edge::right);
    EXPECT_EQ(PinnedTextResizeEdgeHitTester::edge(window, {250, 303}, 6), Edge::top);
    EXPECT_EQ(PinnedTextResizeEdgeHitTester::edge(window, {250, 97}, 6), Edge::bottom);
    // Near a corner the side edge wins; corners are never reported.
    EXPECT_EQ(PinnedTextResizeEdgeHitTester::edge(window, {101, 101}, 6), Edge::left);
    EXPECT_EQ(PinnedTextResizeEdgeHitTester::edge(window, {250, 200}, 6), std::nullopt);
}

TEST(PinnedImageInitialLayout, FitsWithoutEnlarging)
{
    const PinnedImageInitialLayout big = PinnedImageInitialLayout::fit({4000, 3000}, {0, 0, 1440, 875});
    EXPECT_NEAR(big.scale, 875.0 / 3000, 1e-12);
    expectRect(big.frame, {137, 0, 1167, 875});

    const PinnedImageInitialLayout small = PinnedImageInitialLayout::fit({300, 200}, {100, 50, 1000, 800});
    EXPECT_EQ(small.scale, 1);
    expectRect(small.frame, {450, 350, 300, 200});
    // Sides below 1, or not finite, count as 1.
    expectRect(PinnedImageInitialLayout::fit({0, std::nan("")}, {0, 0, 100, 100}).frame, {50, 50, 1, 1});

    EXPECT_EQ(PinnedImageReferenceSize::inPoints({400, 300}, 2), QSizeF(200, 150));
    EXPECT_EQ(PinnedImageReferenceSize::inPoints({400, 300}, 0), QSizeF(400, 300));
    EXPECT_EQ(PinnedImageReferenceSize::inPoints({400, 300}, std::nan("")), QSizeF(400, 300));
    EXPECT_EQ(PinnedImagePixelSize::of(QImage(64, 48, QImage::Format_ARGB32)), QSizeF(64, 48));
    EXPECT_EQ(PinnedImagePixelSize::of(QImage()), QSizeF(1, 1));
}

TEST(PinnedImageChromeLayout, SpreadInsideAboveOrPacked)
{
    using PinnedImageChromeLayout::frames;
    const QSizeF leading(60, 28), center(100, 32), trailing(40, 28);
    struct Row {
        const char* name;
        QRectF sticker;
        bool prefersOutside;
        double leadingX, centerX, trailingX, y;
    };
    const Row rows[] = {
        {.name = "insideWhenRoom",
         .sticker = {0, 0, 400, 300},
         .prefersOutside = false,
         .leadingX = 8,
         .centerX = 150,
         .trailingX = 352,
         .y = 260},
        {.name = "aboveWhenPreferred",
         .sticker = {0, 0, 400, 300},
         .prefersOutside = true,
         .leadingX = 8,
         .centerX = 150,
         .trailingX = 352,
         .y = 306},
        // Too short for the row: packed above it even though it fits across.
        {.name = "packedAboveAShortSticker",
         .sticker = {0, 0, 400, 30},
         .prefersOutside = false,
         .leadingX = 8,
         .centerX = 76,
         .trailingX = 184,
         .y = 36},
        {.name = "packedFromTheLeft",
         .sticker = {0, 0, 240, 300},
         .prefersOutside = true,
         .leadingX = 8,
         .centerX = 76,
         .trailingX = 184,
         .y = 306},
        // The packed row would pass the right edge by more than 8 pt: centred.
        {.name = "centredWhenTooWide",
         .sticker = {0, 0, 200, 300},
         .prefersOutside = true,
         .leadingX = -8,
         .centerX = 60,
         .trailingX = 168,
         .y = 306},
        // The packed row (224 pt) ends past the right edge by 8 pt or less: packed.
        {.name = "packedEndingOnEdgePlus8",
         .sticker = {0, 0, 216, 300},
         .prefersOutside = true,
         .leadingX = 8,
         .centerX = 76,
         .trailingX = 184,
         .y = 306},
        {.name = "packedEndingPastTheEdge",
         .sticker = {0, 0, 224, 300},
         .prefersOutside = true,
         .leadingX = 8,
         .centerX = 76,
         .trailingX = 184,
         .y = 306},
        {.name = "centredEndingPastEdgePlus8",
         .sticker = {0, 0, 215, 300},
         .prefersOutside = true,
         .leadingX = -1,
         .centerX = 68,
         .trailingX = 176,
         .y = 306},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto laidOut = frames(row.sticker, leading, center, trailing, row.prefersOutside);
        expectRect(laidOut.leading, {row.leadingX, row.y, 60, 28});
        expectRect(laidOut.center, {row.centerX, row.y, 100, 32});
        expectRect(laidOut.trailing, {row.trailingX, row.y, 40, 28});
    }
    expectRect(PinnedImageHoverRegion::interactionFrame({0, 0, 100, 100}, {{10, 106, 50, 20}, {-5, 106, 5, 20}}),
               {-5, 0, 105, 126});
    expectRect(PinnedImageHoverRegion::interactionFrame({0, 0, 100, 100}, {}), {0, 0, 100, 100});
}
