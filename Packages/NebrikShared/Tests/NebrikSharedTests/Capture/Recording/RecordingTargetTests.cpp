// What a recording captures and the rectangle arithmetic around it.
#include "NebrikShared/Capture/Recording/RecordingTarget.h"
#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

namespace {

RecordingScreen screen(const QString& name, QRectF frame, uint32_t id, double backing = 1,
                       std::optional<DisplayMode> mode = std::nullopt)
{
    Platform::ScreenInfo info;
    info.name = name;
    info.frame = frame;
    info.visibleFrame = frame;
    info.backingScaleFactor = backing;
    return {info, id, mode};
}

// The main display 1920×1080 at the origin; a second one 1280×1024 to its right,
// its top 1024 points up, so the area above the main display's top is on neither.
QList<RecordingScreen> twoScreens()
{
    return {screen("main", {0, 0, 1920, 1080}, 1), screen("right", {1920, 0, 1280, 1024}, 2, 2)};
}

TEST(RecordingGeometry, EvenPixels)
{
    const struct {
        double points, scale;
        int pixels;
    } cases[] = {
        {101, 1, 100},
        {100.5, 1, 100},
        {100, 1, 100},
        {1, 1, 2},
        {0, 1, 2},
        {-40, 1, 2},
        {101.3, 2, 202},
        {50.2, 2, 100},
        {3, 1.5, 4},
        {std::nan(""), 1, 2},
        {std::numeric_limits<double>::infinity(), 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingGeometry::evenPixels(c.points, c.scale), c.pixels) << c.points << " × " << c.scale;
}

TEST(RecordingGeometry, SourceRectFlipsIntoTheDisplay)
{
    const QRectF screenFrame(1920, 0, 1280, 1024);
    EXPECT_EQ(RecordingGeometry::sourceRect({1920, 924, 200, 100}, screenFrame), QRectF(0, 0, 200, 100))
        << "touching the top gives y = 0";
    EXPECT_EQ(RecordingGeometry::sourceRect({2000, 100, 300, 50}, screenFrame), QRectF(80, 874, 300, 50));
    EXPECT_EQ(RecordingGeometry::sourceRect({3100, -20, 200, 100}, screenFrame), QRectF(1180, 944, 200, 100))
        << "not clipped to the display";
}

TEST(RecordingGeometry, MovedRegion)
{
    const QRectF bounds(0, 0, 1920, 1080);
    const struct {
        QRectF region;
        QSizeF delta;
        QRectF moved;
    } cases[] = {
        {{100, 100, 400, 300}, {10, -20}, {110, 80, 400, 300}},
        {{100.4, 100.6, 400, 300}, {0, 0}, {100, 101, 400, 300}},   // rounded even without a delta
        {{100, 100, 400, 300}, {0.5, -0.5}, {101, 100, 400, 300}},  // halves away from zero
        {{1500, 100, 400, 300}, {100, 0}, {1520, 100, 400, 300}},   // kept inside
        {{100, 100, 400, 300}, {-500, -500}, {0, 0, 400, 300}},
        {{0, 0, 2000, 1200}, {50, 50}, {0, 0, 2000, 1200}},  // too large: the minimum edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingGeometry::movedRegion(c.region, c.delta, bounds), c.moved) << "case " << (&c - cases);
}

TEST(RecordingTarget, ScreenChoiceOfRegionsAndWindows)
{
    const auto screens = twoScreens();
    const auto onRight = RecordingTarget::region({2000.4, 100.5, 299.2, 49.9}, screens);
    ASSERT_TRUE(onRight);
    const auto& display = std::get<RecordingTarget::Display>(onRight->value);
    EXPECT_EQ(display.id, 2u);
    EXPECT_EQ(display.scale, 2.0);
    EXPECT_EQ(display.screenRect, QRectF(2000, 100, 300, 51)) << "widened to integer edges";
    EXPECT_EQ(display.sourceRect, QRectF(80, 873, 300, 51));
    EXPECT_TRUE(onRight->isMovableRegion());

    // The centre lies above the right display's top, on no screen: the first
    // screen it overlaps, in order, takes it.
    const auto overlapping = RecordingTarget::region({1800, 1000, 400, 60}, screens);
    ASSERT_TRUE(overlapping);
    EXPECT_EQ(overlapping->displayID(), 1u);
    EXPECT_FALSE(RecordingTarget::region({5000, 5000, 10, 10}, screens)) << "on no screen";

    const auto window = RecordingTarget::window(77, {100, 200, 640, 480}, screens);
    ASSERT_TRUE(window);
    const auto& w = std::get<RecordingTarget::Window>(window->value);
    EXPECT_EQ(w.id, 77u);
    EXPECT_EQ(w.displayID, 1u);
    EXPECT_EQ(w.sourceRect, QRectF(100, 400, 640, 480));
    EXPECT_FALSE(window->isMovableRegion());
}

TEST(RecordingTarget, DisplayUnderCursor)
{
    const auto screens = twoScreens();
    const auto right = RecordingTarget::displayUnderCursor(screens, {2500, 500});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->displayID(), 2u);
    EXPECT_FALSE(right->sourceRect());
    EXPECT_EQ(right->screenRect(), QRectF(1920, 0, 1280, 1024));
    EXPECT_FALSE(right->isMovableRegion());
    // Between screens of different heights: the main screen.
    EXPECT_EQ(RecordingTarget::displayUnderCursor(screens, {2500, 1050})->displayID(), 1u);
    EXPECT_FALSE(RecordingTarget::displayUnderCursor({}, {0, 0}));
    auto unnumbered = screens;
    unnumbered[0].displayID.reset();
    EXPECT_FALSE(RecordingTarget::displayUnderCursor(unnumbered, {10, 10}));
}

// With no active monitor the windowing system reports no screen, or a
// stand-in of no size: a display recording has nothing to record.
TEST(RecordingTarget, ADisplayNeedsAScreenWithAnArea)
{
    auto info = [](const QString& name, QRectF frame, double backing = 1) {
        return Platform::ScreenInfo{name, frame, frame, backing};
    };
    struct Case {
        const char* name;
        QList<Platform::ScreenInfo> screens;
        QPointF pointer;
        std::optional<QRectF> recorded;
    };
    const Case cases[] = {
        {"no screen", {}, {0, 0}, std::nullopt},
        {"a stand-in of no size", {info(":0.0", {})}, {0, 0}, std::nullopt},
        {"one pixel wide", {info("thin", {0, 0, 1, 800})}, {0, 0}, std::nullopt},
        {"half a point at scale 2 is one pixel", {info("tiny", {0, 0, 0.5, 0.5}, 2)}, {0, 0}, std::nullopt},
        {"one point at scale 2 is two pixels", {info("small", {0, 0, 1, 1}, 2)}, {0, 0}, QRectF(0, 0, 1, 1)},
        {"the pointer on a stand-in: the screen with an area",
         {info("gone", {}), info("main", {0, 0, 1280, 800})},
         {0, 0},
         QRectF(0, 0, 1280, 800)},
        {"an odd-sized monitor", {info("odd", {0, 0, 1279, 801})}, {5, 5}, QRectF(0, 0, 1279, 801)},
    };
    for (const Case& c : cases) {
        Platform::FixedScreenList list(c.screens, c.pointer);
        const auto target = RecordingTarget::displayUnderCursor(RecordingTarget::currentScreens(list), c.pointer);
        ASSERT_EQ(target.has_value(), c.recorded.has_value()) << c.name;
        if (target) {
            EXPECT_EQ(target->screenRect(), *c.recorded) << c.name;
        }
    }
}

TEST(RecordingTarget, NativeScale)
{
    EXPECT_EQ(RecordingTarget::nativeScale(DisplayMode{2880, 1440}, 1), 2.0) << "the mode wins over the backing";
    EXPECT_EQ(RecordingTarget::nativeScale(std::nullopt, 1.5), 1.5);
    EXPECT_EQ(RecordingTarget::nativeScale(DisplayMode{2880, 0.5}, 1), 1.0);
    EXPECT_EQ(RecordingTarget::nativeScale(DisplayMode{0, 1440}, 2), 2.0);
    QList<RecordingScreen> scaled{screen("main", {0, 0, 1440, 900}, 1, 1, DisplayMode{2880, 1440})};
    EXPECT_EQ(RecordingTarget::region({10, 10, 100, 100}, scaled)->scale(), 2.0);
}

TEST(RecordingTarget, RepositionAndScale)
{
    const RecordingTarget full{RecordingTarget::Display{1, 2, std::nullopt, {0, 0, 1920, 1080}}};
    const RecordingTarget moved = full.repositioned({10, 20, 300, 200}, {10, 860, 300, 200});
    EXPECT_TRUE(moved.isMovableRegion()) << "a full display becomes a region";
    EXPECT_EQ(moved.sourceRect(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(moved.scale(), 2.0);
    EXPECT_EQ(moved.overridingScale(1).scale(), 1.0);
    EXPECT_EQ(moved.overridingScale(1).screenRect(), QRectF(10, 860, 300, 200));

    const RecordingTarget window{RecordingTarget::Window{9, 1, 3, {0, 0, 10, 10}, {0, 0, 10, 10}}};
    const RecordingTarget w = window.repositioned({5, 5, 10, 10}, {5, 5, 10, 10});
    EXPECT_FALSE(w.isMovableRegion());
    EXPECT_EQ(w.displayID(), 3u);
}

}  // namespace
