// Where the toolbar of a sticker being annotated goes, in global coordinates
// with y up: under the sticker, above it without room, inside the visible area.
#include "NebrikShared/Capture/PinnedContent/Editing/AnnotationEditToolbarPlacement.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Placement = AnnotationEditToolbarPlacement;

namespace {

const QRectF visible(0, 0, 1920, 1040);

struct Case {
    const char* name;
    QSizeF fitting;
    QRectF sticker;
    std::optional<QPointF> dragged;
    QRectF frame;
    std::optional<bool> above;
};

}  // namespace

TEST(AnnotationEditToolbarPlacement, PlacesTheToolbarByTheSticker)
{
    const Case cases[] = {
        {.name = "small toolbar grows to the minimum",
         .fitting = {300, 30},
         .sticker = {500, 400, 200, 100},
         .dragged = {},
         .frame = {420, 352, 360, 40},
         .above = false},
        {.name = "wide toolbar keeps its size",
         .fitting = {500, 52},
         .sticker = {500, 400, 200, 100},
         .dragged = {},
         .frame = {350, 340, 500, 52},
         .above = false},
        {.name = "20 above the bottom goes above",
         .fitting = {300, 30},
         .sticker = {500, 20, 200, 100},
         .dragged = {},
         .frame = {420, 128, 360, 40},
         .above = true},
        {.name = "near the right edge pulled in",
         .fitting = {300, 30},
         .sticker = {1800, 400, 200, 100},
         .dragged = {},
         .frame = {1552, 352, 360, 40},
         .above = false},
        {.name = "near the left edge pulled in",
         .fitting = {300, 30},
         .sticker = {-100, 400, 200, 100},
         .dragged = {},
         .frame = {8, 352, 360, 40},
         .above = false},
        {.name = "past both edges sits under the top",
         .fitting = {300, 30},
         .sticker = {500, -50, 200, 1200},
         .dragged = {},
         .frame = {420, 992, 360, 40},
         .above = true},
        {.name = "narrow area: the left margin wins",
         .fitting = {300, 30},
         .sticker = {0, 400, 200, 100},
         .dragged = {},
         .frame = {8, 352, 360, 40},
         .above = false},
        {.name = "half points round",
         .fitting = {300, 30},
         .sticker = {500.5, 400.5, 200, 100},
         .dragged = {},
         .frame = {421, 353, 360, 40},
         .above = false},
        {.name = "dragged inside stays",
         .fitting = {300, 30},
         .sticker = {500, 400, 200, 100},
         .dragged = QPointF(300.5, 600.25),
         .frame = {300.5, 600.25, 360, 40},
         .above = {}},
        {.name = "dragged off the corner is pulled in",
         .fitting = {300, 30},
         .sticker = {500, 400, 200, 100},
         .dragged = QPointF(1800, -30),
         .frame = {1552, 8, 360, 40},
         .above = {}},
        {.name = "dragged off the top is pulled in",
         .fitting = {500, 60},
         .sticker = {500, 400, 200, 100},
         .dragged = QPointF(-40, 1030),
         .frame = {8, 972, 500, 60},
         .above = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF area = std::string(c.name).starts_with("narrow") ? QRectF(0, 0, 300, 1040) : visible;
        const Placement::Placement placed = Placement::place(c.fitting, c.sticker, area, c.dragged);
        EXPECT_EQ(placed.frame, c.frame);
        EXPECT_EQ(placed.placedAbove, c.above);
    }
}

TEST(AnnotationEditToolbarPlacement, PanelNeverSmallerThanTheMinimum)
{
    EXPECT_EQ(Placement::panelSize({300, 30}), QSizeF(360, 40));
    EXPECT_EQ(Placement::panelSize({400, 30}), QSizeF(400, 40));
    EXPECT_EQ(Placement::panelSize({0, 0}), QSizeF(360, 40));
}
