// The crop frame over a sticker being annotated: handle drags stay inside the
// image and keep 24 px, the grip rounds the corners, and the overlay takes the
// pointer only on the handle bands and the grip.
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageCropChrome.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikAnnotation::RectHandle;

namespace {

constexpr double m = PinnedImageCropChrome::margin;

PinnedImageCropChrome chrome(QRectF crop = {0, 0, 400, 300})
{
    PinnedImageCropChrome c;
    c.setRects({0, 0, 400, 300}, crop);
    return c;
}

// A point given in the sticker's content coordinates, in the overlay's.
QPointF v(double x, double y)
{
    return {x + m, y + m};
}

}  // namespace

TEST(PinnedImageCropChrome, HandleDragsKeepTheMinimumAndStayInTheImage)
{
    struct Case {
        const char* name;
        QRectF crop;
        QPointF grab;
        QPointF to;
        QRectF expected;
    };
    const Case cases[] = {
        {.name = "left past right",
         .crop = {0, 0, 400, 300},
         .grab = {0, 150},
         .to = {900, 150},
         .expected = {376, 0, 24, 300}},
        {.name = "right past left",
         .crop = {0, 0, 400, 300},
         .grab = {400, 150},
         .to = {-900, 150},
         .expected = {0, 0, 24, 300}},
        {.name = "top past bottom",
         .crop = {0, 0, 400, 300},
         .grab = {200, 0},
         .to = {200, 900},
         .expected = {0, 276, 400, 24}},
        {.name = "bottom past top",
         .crop = {0, 0, 400, 300},
         .grab = {200, 300},
         .to = {200, -900},
         .expected = {0, 0, 400, 24}},
        {.name = "corner past the opposite",
         .crop = {0, 0, 400, 300},
         .grab = {0, 0},
         .to = {900, 900},
         .expected = {376, 276, 24, 24}},
        {.name = "left far outside stops at the image",
         .crop = {50, 50, 300, 200},
         .grab = {50, 150},
         .to = {-500, 20},
         .expected = {0, 50, 350, 200}},
        {.name = "bottom-right far outside",
         .crop = {50, 50, 300, 200},
         .grab = {350, 250},
         .to = {900, 900},
         .expected = {50, 50, 350, 250}},
        {.name = "bottom-right 100 in",
         .crop = {0, 0, 400, 300},
         .grab = {400, 300},
         .to = {300, 200},
         .expected = {0, 0, 300, 200}},
        {.name = "top-right moves top and right",
         .crop = {50, 50, 300, 200},
         .grab = {350, 50},
         .to = {380, 10},
         .expected = {50, 10, 330, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinnedImageCropChrome crop = chrome(c.crop);
        const auto pressed = crop.press(v(c.grab.x(), c.grab.y()));
        EXPECT_EQ(pressed.dragState, std::optional<bool>(true));
        const auto dragged = crop.drag(v(c.to.x(), c.to.y()));
        EXPECT_EQ(dragged.cropRect, std::optional<QRectF>(c.expected));
        EXPECT_EQ(crop.cropRect(), c.expected);
        EXPECT_EQ(crop.release(v(c.to.x(), c.to.y())).dragState, std::optional<bool>(false));
        EXPECT_FALSE(crop.isDragging());
    }
}

TEST(PinnedImageCropChrome, GripSitsAtTheTopLeftAtLeast14In)
{
    PinnedImageCropChrome c = chrome();
    EXPECT_EQ(c.gripCentre(), v(14, 14));
    c.press(v(14, 14));
    c.drag(v(30, 30));  // 16 right and down: radius 16
    c.drag(v(44, 44));
    EXPECT_EQ(c.cornerRadius(), 30);
    c.release(v(44, 44));
    EXPECT_EQ(c.gripCentre(), v(30, 30));
    PinnedImageCropChrome low = chrome({0, 0, 400, 20});
    EXPECT_EQ(low.gripCentre(), v(10, 10));
}

TEST(PinnedImageCropChrome, GripDragCountsTheSmallerMovementAndStaysInRange)
{
    PinnedImageCropChrome c = chrome();
    c.press(v(14, 14));
    c.drag(v(44, 44));
    c.release(v(44, 44));
    ASSERT_EQ(c.cornerRadius(), 30);
    const QPointF grip = c.gripCentre();
    struct Case {
        const char* name;
        QPointF by;
        double radius;
    };
    const Case cases[] = {
        {"10 right, 4 down", {10, 4}, 34},
        {"10 right, 4 up", {10, -4}, 26},
        {"far up-left stops at 0", {-500, -500}, 0},
        {"far down-right stops at half the shorter side", {900, 900}, 150},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PinnedImageCropChrome d = c;
        const auto pressed = d.press(grip);
        EXPECT_EQ(pressed.dragState, std::optional<bool>(true));
        EXPECT_EQ(pressed.cursor, PinnedImageCropChrome::Cursor::cornerRadius);
        EXPECT_TRUE(d.gripHighlighted());
        const auto dragged = d.drag(grip + k.by);
        EXPECT_EQ(dragged.cornerRadius, std::optional<double>(k.radius));
        EXPECT_EQ(d.cropRect(), QRectF(0, 0, 400, 300));
    }
}

TEST(PinnedImageCropChrome, PressAwayFromTheFrameDoesNothing)
{
    PinnedImageCropChrome c = chrome();
    const auto pressed = c.press(v(200, 150));
    EXPECT_FALSE(pressed.dragState);
    EXPECT_FALSE(c.drag(v(250, 200)).cropRect);
    EXPECT_FALSE(c.release(v(250, 200)).dragState);
    EXPECT_EQ(c.cropRect(), QRectF(0, 0, 400, 300));
}

TEST(PinnedImageCropChrome, HandlesAreNamedWhereTheyAppear)
{
    PinnedImageCropChrome c = chrome();
    EXPECT_EQ(c.handleAt(v(0, 0)), RectHandle::topLeft);
    EXPECT_EQ(c.handleAt(v(400, 300)), RectHandle::bottomRight);
    EXPECT_EQ(c.handleAt(v(200, 0)), RectHandle::top);
    EXPECT_EQ(c.handleAt(v(400, 150)), RectHandle::right);
    const auto hovered = c.hover(v(0, 2));
    EXPECT_EQ(hovered.cursor, PinnedImageCropChrome::Cursor::resize);
    EXPECT_EQ(hovered.cursorHandle, RectHandle::topLeft);
    EXPECT_EQ(c.highlightedHandle(), RectHandle::topLeft);
    c.press(v(400, 150));
    c.hover(v(0, 0));  // a drag keeps its handle
    EXPECT_EQ(c.highlightedHandle(), RectHandle::right);
}

TEST(PinnedImageCropChrome, InputRegionIsTheBandsAndTheGrip)
{
    const QRegion region = chrome().inputRegion();
    EXPECT_TRUE(region.contains(v(0, 0).toPoint()));
    EXPECT_TRUE(region.contains(v(-9, 150).toPoint()));
    EXPECT_TRUE(region.contains(v(409, 300).toPoint()));
    EXPECT_TRUE(region.contains(v(14, 14).toPoint()));
    EXPECT_FALSE(region.contains(v(200, 150).toPoint()));
    EXPECT_FALSE(region.contains(v(100, 100).toPoint()));
    EXPECT_FALSE(region.contains(v(-12, 150).toPoint()));
    EXPECT_TRUE(PinnedImageCropChrome().inputRegion().isEmpty());
}
