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
        {"small toolbar grows to the minimum", {300, 30}, {500, 400, 200, 100}, {}, {420, 352, 360, 40}, false},
        {"wide toolbar keeps its size", {500, 52}, {500, 400, 200, 100}, {}, {350, 340, 500, 52}, false},
        {"20 above the bottom goes above", {300, 30}, {500, 20, 200, 100}, {}, {420, 128, 360, 40}, true},
        {"near the right edge pulled in", {300, 30}, {1800, 400, 200, 100}, {}, {1552, 352, 360, 40}, false},
        {"near the left edge pulled in", {300, 30}, {-100, 400, 200, 100}, {}, {8, 352, 360, 40}, false},
        {"past both edges sits under the top", {300, 30}, {500, -50, 200, 1200}, {}, {420, 992, 360, 40}, true},
        {"narrow area: the left margin wins", {300, 30}, {0, 400, 200, 100}, {}, {8, 352, 360, 40}, false},
        {"half points round", {300, 30}, {500.5, 400.5, 200, 100}, {}, {421, 353, 360, 40}, false},
        {"dragged inside stays", {300, 30}, {500, 400, 200, 100}, QPointF(300.5, 600.25), {300.5, 600.25, 360, 40}, {}},
        {"dragged off the corner is pulled in",
         {300, 30},
         {500, 400, 200, 100},
         QPointF(1800, -30),
         {1552, 8, 360, 40},
         {}},
        {"dragged off the top is pulled in",
         {500, 60},
         {500, 400, 200, 100},
         QPointF(-40, 1030),
         {8, 972, 500, 60},
         {}},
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
