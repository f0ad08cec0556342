// The window-list questions of a capture session, on hand-made lists.
#include "NebrikShared/Capture/Screenshot/RegionWindowQueries.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Platform::X11WindowInfo;
namespace Layer = Platform::X11WindowLayer;

namespace {

constexpr int64_t own = 100;
constexpr int64_t other = 200;

X11WindowInfo window(uint32_t id, int layer, int64_t pid, QRect bounds = {0, 0, 300, 200},
                     std::optional<double> alpha = std::nullopt)
{
    X11WindowInfo info;
    info.frame = id + 1000;
    info.client = id;
    info.layer = layer;
    info.pid = pid;
    info.bounds = bounds;
    info.alpha = alpha;
    return info;
}

}  // namespace

TEST(RegionWindowQueries, MenusOfOtherProgramsAreOpenMenus)
{
    struct Case {
        const char* name;
        QList<X11WindowInfo> list;
        QList<uint32_t> menus;
    };
    const Case cases[] = {
        {"own menu", {window(1, Layer::popUpMenu, own)}, {}},
        {"another program's menu", {window(1, Layer::normal, other), window(2, Layer::popUpMenu, other)}, {2}},
        {"at the screen saver's layer", {window(1, Layer::screenSaver, other)}, {}},
        {"owner unknown", {window(1, Layer::popUpMenu, 0)}, {}},
        {"two menus in list order", {window(3, Layer::popUpMenu, other), window(1, 500, other)}, {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegionWindowQueries::openMenuWindowIds(c.list, own), c.menus);
        EXPECT_EQ(RegionWindowQueries::hasOpenMenu(c.list, own), !c.menus.isEmpty());
    }
}

TEST(RegionWindowQueries, ElevatedPanelsAreVisibleFloatingWindowsOfOtherPrograms)
{
    const QList<QRectF> displays{QRectF(0, 0, 1000, 800)};
    struct Case {
        const char* name;
        X11WindowInfo window;
        bool kept;
    };
    const Case cases[] = {
        {.name = "floating 50 × 50", .window = window(1, Layer::floating, other, {0, 0, 50, 50}), .kept = true},
        {.name = "49 wide", .window = window(1, Layer::floating, other, {0, 0, 49, 50}), .kept = false},
        {.name = "normal layer", .window = window(1, Layer::normal, other), .kept = false},
        {.name = "dock", .window = window(1, Layer::dock, other), .kept = false},
        {.name = "menu layer", .window = window(1, Layer::popUpMenu, other), .kept = false},
        {.name = "own", .window = window(1, Layer::floating, own), .kept = false},
        {.name = "alpha 0.05", .window = window(1, Layer::floating, other, {0, 0, 300, 200}, 0.05), .kept = false},
        {.name = "alpha 0.06", .window = window(1, Layer::floating, other, {0, 0, 300, 200}, 0.06), .kept = true},
        {.name = "95 % × 95 % of a display",
         .window = window(1, Layer::floating, other, {0, 0, 950, 760}),
         .kept = false},
        {.name = "95 % wide, 80 % high", .window = window(1, Layer::floating, other, {0, 0, 950, 640}), .kept = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegionWindowQueries::elevatedPanelWindowIds({c.window}, own, displays).size(), c.kept ? 1 : 0);
    }
}

TEST(RegionWindowQueries, FrontmostIsTheFirstNormalWindowOfAnotherProgram)
{
    const QList<X11WindowInfo> list{window(1, Layer::popUpMenu, other), window(2, Layer::normal, own),
                                    window(3, Layer::normal, other, {0, 0, 1, 1}, 0.0),
                                    window(4, Layer::normal, other)};
    EXPECT_EQ(RegionWindowQueries::frontmostWindowId(list, own), std::optional<uint32_t>(3));
    EXPECT_FALSE(RegionWindowQueries::frontmostWindowId({window(2, Layer::normal, own)}, own));
}

TEST(RegionWindowQueries, TheWindowUnderThePointerIsFoundThroughTheFlip)
{
    // The primary display is 1000 × 800 at the root's (0, 600); a second one
    // lies above it at the root's top, y up from 800 to 1400.
    const QRectF primary(0, 600, 1000, 800);
    const QList<X11WindowInfo> list{
        window(1, Layer::normal, other, {100, 100, 200, 100}),  // on the upper display
        window(2, Layer::normal, other, {100, 700, 200, 100}, 0.01),
        window(3, Layer::normal, other, {100, 700, 200, 100}),
    };
    struct Case {
        QPointF pointer;
        std::optional<uint32_t> window;
    };
    // Root y 100..200 is y up 1300..1200; root y 700..800 is 700..600.
    for (const Case& c : {Case{{150, 1250}, 1}, Case{{100, 1200}, 1}, Case{{300, 1250}, std::nullopt},
                          Case{{150, 650}, 3}, Case{{150, 700}, std::nullopt}})
        EXPECT_EQ(RegionWindowQueries::windowUnderCursor(list, own, c.pointer, primary), c.window)
            << c.pointer.x() << "," << c.pointer.y();
    EXPECT_FALSE(RegionWindowQueries::windowUnderCursor(list, own, QPointF(150, 650), QRectF(0, 0, 100, 0)));
}
