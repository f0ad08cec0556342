// Which windows an overlay offers and where, and their tightening onto the
// opaque content of their pictures.
#include "NebrikShared/Capture/Screenshot/RegionPickableWindows.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Platform::X11WindowInfo;
namespace Pickable = RegionPickableWindows;

namespace {

// Two 640 × 800 monitors side by side; the overlay is the second one.
Pickable::Desktop desktop()
{
    Pickable::Desktop d;
    d.ownPid = 77;
    d.pickableOwnWindows = {0x700};
    d.primaryRoot = QRectF(0, 0, 640, 800);
    d.displays = {QRectF(0, 0, 640, 800), QRectF(640, 0, 640, 800)};
    return d;
}
const QRectF secondOverlay(640, 0, 640, 800);

X11WindowInfo window(uint32_t frame, QRect bounds, int layer = 0, std::optional<double> alpha = {}, int64_t pid = 5)
{
    X11WindowInfo w;
    w.frame = frame;
    w.client = frame + 1;
    w.pid = pid;
    w.layer = layer;
    w.alpha = alpha;
    w.bounds = bounds;
    return w;
}

struct FilterCase {
    const char* name;
    X11WindowInfo info;
    bool offered;
};

class Filter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filter, OffersOnlyWindowsWorthPicking)
{
    const QList<PickableWindow> offered = Pickable::onScreenWindowRects(secondOverlay, {GetParam().info}, desktop());
    EXPECT_EQ(!offered.isEmpty(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Filter,
    ::testing::Values(
        FilterCase{.name = "elevenPointsWide", .info = window(1, {700, 100, 11, 100}), .offered = false},
        FilterCase{.name = "twelvePointsWide", .info = window(1, {700, 100, 12, 100}), .offered = true},
        FilterCase{.name = "twelveOnThisDisplayOnly", .info = window(1, {628, 100, 24, 100}), .offered = true},
        FilterCase{.name = "elevenOnThisDisplayOnly", .info = window(1, {629, 100, 22, 100}), .offered = false},
        FilterCase{.name = "alpha0_05", .info = window(1, {700, 100, 100, 100}, 0, 0.05), .offered = false},
        FilterCase{.name = "alpha0_06", .info = window(1, {700, 100, 100, 100}, 0, 0.06), .offered = true},
        FilterCase{.name = "noAlpha", .info = window(1, {700, 100, 100, 100}), .offered = true},
        FilterCase{.name = "floating95Percent", .info = window(1, {650, 10, 608, 760}, 3), .offered = false},
        FilterCase{.name = "normal95Percent", .info = window(1, {650, 10, 608, 760}, 0), .offered = true},
        FilterCase{.name = "aMenu", .info = window(1, {700, 100, 100, 100}, 101), .offered = true},
        FilterCase{.name = "theDesktop", .info = window(1, {640, 0, 640, 800}, -1), .offered = false},
        FilterCase{.name = "aScreenSaver", .info = window(1, {700, 100, 100, 100}, 1000), .offered = false},
        FilterCase{.name = "unknownOwner", .info = window(1, {700, 100, 100, 100}, 0, {}, 0), .offered = false},
        FilterCase{.name = "ownCaptureChrome",
                   .info = window(0x600, {700, 100, 100, 100}, 0, {}, 77),
                   .offered = false},
        FilterCase{.name = "ownPickableWindow",
                   .info = window(0x700, {700, 100, 100, 100}, 0, {}, 77),
                   .offered = true},
        FilterCase{.name = "onTheOtherDisplay", .info = window(1, {100, 100, 100, 100}), .offered = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegionPickableWindows, TurnsRootPixelsIntoTheOverlaysPointsFrontToBack)
{
    const QList<PickableWindow> offered =
        Pickable::onScreenWindowRects(secondOverlay, {window(1, {700, 100, 200, 150}), window(2, {600, 700, 100, 200})},
                                      desktop());
    ASSERT_EQ(offered.size(), 2);
    // y up: the top at root y 100 is 800 - 250 = 550 from the bottom.
    EXPECT_EQ(offered[0], (PickableWindow{1, 5, QRectF(60, 550, 200, 150), QRectF(60, 550, 200, 150)}));
    // Partly off the overlay: clipped, the whole kept beside it.
    EXPECT_EQ(offered[1].rect, QRectF(0, 0, 60, 100));
    EXPECT_EQ(offered[1].fullRect, QRectF(-40, -100, 100, 200));

    // At two pixels a point.
    Pickable::Desktop hi = desktop();
    hi.pixelsPerPoint = 2;
    hi.primaryRoot = QRectF(0, 0, 1280, 1600);
    const QList<PickableWindow> scaled =
        Pickable::onScreenWindowRects(QRectF(0, 0, 640, 800), {window(1, {100, 200, 400, 300})}, hi);
    ASSERT_EQ(scaled.size(), 1);
    EXPECT_EQ(scaled[0].rect, QRectF(50, 550, 200, 150));
    // Without a primary height nothing is offered.
    hi.primaryRoot = QRectF();
    EXPECT_TRUE(Pickable::onScreenWindowRects(QRectF(0, 0, 640, 800), {window(1, {100, 200, 400, 300})}, hi).isEmpty());
}

TEST(RegionPickableWindows, WhollyVisibleWindowsShrinkOntoTheirTrims)
{
    const double scale = 2;
    // 100 × 80 points = 200 × 160 pixels with a 20-pixel margin.
    QImage picture(200, 160, QImage::Format_ARGB32_Premultiplied);
    const TrimmedWindowImage trim{QImage(160, 120, QImage::Format_ARGB32_Premultiplied), QRect(20, 20, 160, 120)};
    const QList<PickableWindow> windows{
        {1, 5, QRectF(10, 10, 100, 80), QRectF(10, 10, 100, 80)},
        {2, 5, QRectF(0, 0, 50, 80), QRectF(-50, 0, 100, 80)},         // half off the display
        {3, 5, QRectF(200, 200, 101, 81), QRectF(200, 200, 101, 81)},  // within 2 points
    };
    const Pickable::Tightened t = Pickable::tighten(windows, {{1, picture}, {2, picture}, {3, picture}},
                                                    {{1, trim}, {2, trim}, {3, trim}}, scale, 1);
    EXPECT_TRUE(t.changed);
    EXPECT_EQ(t.windows[0].rect, QRectF(20, 20, 80, 60));
    EXPECT_EQ(t.windows[0].fullRect, QRectF(10, 10, 100, 80));
    EXPECT_EQ(t.hovered, QRectF(20, 20, 80, 60));
    EXPECT_EQ(t.windows[1].rect, QRectF(0, 0, 50, 80));
    EXPECT_EQ(t.windows[2].rect, QRectF(210, 210, 80, 60));

    const Pickable::Tightened none = Pickable::tighten(windows, {{1, picture}}, {}, scale, 1);
    EXPECT_FALSE(none.changed);
    EXPECT_EQ(none.windows, windows);
}

}  // namespace
