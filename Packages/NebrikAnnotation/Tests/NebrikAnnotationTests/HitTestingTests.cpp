// Which element lies under the pointer.
#include "EditingTestElements.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "TestSupport/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace NebrikAnnotation;
using namespace EditingTest;

TEST(HitTesting, ShapesTable)
{
    const AnnotationElement outline = element(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 200, 100}));
    AnnotationElement filled = outline;
    filled.style.fillColor = RGBAColor{1, 0, 0, 1};
    const AnnotationElement thinLine = element(AnnotationKindCase::line, Geometry::segment({0, 0}, {100, 0}),
                                               styled([](AnnotationStyle& s) { s.lineWidth = 0; }));
    const AnnotationElement spotlight = element(AnnotationKindCase::spotlight, Geometry::rect({100, 100, 200, 100}));
    const AnnotationElement mosaic = element(AnnotationKindCase::mosaic, Geometry::rect({100, 100, 200, 100}));
    const AnnotationElement ellipse = element(AnnotationKindCase::ellipse, Geometry::rect({0, 0, 100, 40}));
    AnnotationElement filledEllipse = ellipse;
    filledEllipse.style.fillColor = RGBAColor{0, 0, 1, 1};
    const AnnotationElement dot = element(AnnotationKindCase::freehand, Geometry::path({{50, 50}}));
    const AnnotationElement empty = element(AnnotationKindCase::freehand, Geometry::path({}));
    const AnnotationElement hidden =
        element(AnnotationKind::translatedText(TranslatedBlock{.isHidden = true}), Geometry::rect({0, 0, 100, 100}));

    const struct {
        const char* name;
        const AnnotationElement& element;
        QPointF point;
        double tolerance;
        bool hit;
    } cases[] = {
        // Line width 4, tolerance 6: a band of 8 on both sides of the outline.
        {.name = "outline, 8 outside", .element = outline, .point = {92, 150}, .tolerance = 6, .hit = true},
        {.name = "outline, 8.1 outside", .element = outline, .point = {91.9, 150}, .tolerance = 6, .hit = false},
        {.name = "outline, 8 inside", .element = outline, .point = {108, 150}, .tolerance = 6, .hit = true},
        {.name = "outline middle", .element = outline, .point = {200, 150}, .tolerance = 6, .hit = false},
        {.name = "filled middle", .element = filled, .point = {200, 150}, .tolerance = 6, .hit = true},
        {.name = "thin line at 6", .element = thinLine, .point = {50, 6}, .tolerance = 6, .hit = true},
        {.name = "thin line at 6.1", .element = thinLine, .point = {50, 6.1}, .tolerance = 6, .hit = false},
        {.name = "band floor 5 with tolerance 0", .element = thinLine, .point = {50, 5}, .tolerance = 0, .hit = true},
        {.name = "beyond the floor", .element = thinLine, .point = {50, 5.1}, .tolerance = 0, .hit = false},
        {.name = "spotlight inside", .element = spotlight, .point = {200, 150}, .tolerance = 6, .hit = false},
        {.name = "spotlight edge", .element = spotlight, .point = {104, 150}, .tolerance = 6, .hit = true},
        {.name = "mosaic inside", .element = mosaic, .point = {200, 150}, .tolerance = 6, .hit = true},
        {.name = "mosaic grown left edge", .element = mosaic, .point = {94, 150}, .tolerance = 6, .hit = true},
        {.name = "mosaic grown right edge is open",
         .element = mosaic,
         .point = {306, 150},
         .tolerance = 6,
         .hit = false},
        {.name = "ellipse centre, unfilled", .element = ellipse, .point = {50, 20}, .tolerance = 6, .hit = false},
        {.name = "ellipse centre, filled", .element = filledEllipse, .point = {50, 20}, .tolerance = 6, .hit = true},
        {.name = "ellipse outline", .element = ellipse, .point = {50, 0}, .tolerance = 6, .hit = true},
        {.name = "one-point path", .element = dot, .point = {55, 50}, .tolerance = 0, .hit = true},
        {.name = "one-point path, far", .element = dot, .point = {56, 50}, .tolerance = 0, .hit = false},
        {.name = "empty path", .element = empty, .point = {0, 0}, .tolerance = 100, .hit = false},
        {.name = "hidden block", .element = hidden, .point = {50, 50}, .tolerance = 6, .hit = false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTesting::hitTest(c.element, c.point, c.tolerance), c.hit) << c.name;
}

TEST(HitTesting, RotatedElementsAndLeaders)
{
    // A 200 × 20 filled bar turned a quarter turn stands upright about (100, 10).
    AnnotationElement bar =
        element(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 200, 20}), styled([](AnnotationStyle& s) {
                    s.fillColor = RGBAColor{0, 0, 0, 1};
                    s.rotation = 90;
                }));
    EXPECT_TRUE(HitTesting::hitTest(bar, {100, 90}, 0));   // drawn here
    EXPECT_FALSE(HitTesting::hitTest(bar, {180, 10}, 0));  // stored here, not drawn

    // A turned text keeps its leader in image coordinates.
    AnnotationElement label = text(QStringLiteral("Leader"), {100, 100}, 20);
    label.style.rotation = 90;
    const QPointF c = LeaderSupport::center(label);
    label.style.leaderTip = QPointF(c.x() + 400, c.y());
    EXPECT_TRUE(HitTesting::hitTest(label, {c.x() + 300, c.y() + 5}, 6));
    EXPECT_TRUE(HitTesting::isOverLeader(label, {c.x() + 300, c.y() + 5}, 6));
    EXPECT_FALSE(HitTesting::hitTest(label, {c.x() + 300, c.y() + 20}, 6));
    // Over the body (where it is drawn), the body wins.
    EXPECT_FALSE(HitTesting::isOverLeader(label, c, 6));
    EXPECT_TRUE(HitTesting::hitTest(label, c, 6));

    // Leader band floors: 6 for isOverLeader, 5 for hitTest, with a 2-pixel leader and tolerance 0.
    AnnotationElement plain = text(QStringLiteral("x"), {0, 0}, 20);
    plain.style.leaderTip = QPointF(400, 8);
    plain.style.leaderWidth = 2;
    const QPointF start = LeaderSupport::visibleStartOrCenter(plain);
    const QPointF onLine = start + (QPointF(400, 8) - start) * 0.5;
    EXPECT_TRUE(HitTesting::isOverLeader(plain, onLine + QPointF(0, 5.9), 0));
    EXPECT_FALSE(HitTesting::hitTest(plain, onLine + QPointF(0, 5.9), 0));
    EXPECT_TRUE(HitTesting::hitTest(plain, onLine + QPointF(0, 4.9), 0));

    // Without a leader only the grown box counts.
    const AnnotationElement bare = text(QStringLiteral("x"), {0, 0}, 20);
    EXPECT_TRUE(HitTesting::hitTest(bare, {-6, -6}, 6));
    EXPECT_FALSE(HitTesting::hitTest(bare, {200, 8}, 6));
}

TEST(HitTesting, TopmostAndCachedCurves)
{
    EXPECT_FALSE(HitTesting::topmost({}, {0, 0}, 6));
    AnnotationStyle fill;
    fill.fillColor = RGBAColor{0, 0, 0, 1};
    const AnnotationElement below = element(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 100, 100}), fill);
    const AnnotationElement above = element(AnnotationKindCase::rectangle, Geometry::rect({50, 50, 100, 100}), fill);
    const AnnotationElement hidden =
        element(AnnotationKind::translatedText(TranslatedBlock{.isHidden = true}), Geometry::rect({0, 0, 200, 200}));
    EXPECT_EQ(HitTesting::topmost({below, above, hidden}, {75, 75}, 6), above.id);
    EXPECT_EQ(HitTesting::topmost({below, above, hidden}, {25, 25}, 6), below.id);

    // A freehand stroke is hit along its smoothed line; a changed stroke gets
    // fresh samples, not the cached ones of its former value.
    AnnotationElement stroke =
        element(AnnotationKindCase::freehand, Geometry::path({{0, 0}, {100, 100}, {200, 0}, {300, 100}}));
    EXPECT_TRUE(HitTesting::hitTest(stroke, {100, 100}, 6));
    EXPECT_FALSE(HitTesting::hitTest(stroke, {100, 300}, 6));
    stroke.geometry = Geometry::path({{0, 0}, {100, 300}, {200, 0}, {300, 100}});
    EXPECT_TRUE(HitTesting::hitTest(stroke, {100, 300}, 6));
    EXPECT_FALSE(HitTesting::hitTest(stroke, {100, 100}, 6));

    // Bent arrows the same: the bend follows the curvature.
    AnnotationElement bent = element(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {100, 0}),
                                     styled([](AnnotationStyle& s) { s.curvature = 30; }));
    EXPECT_TRUE(HitTesting::hitTest(bent, {50, 30}, 6));
    bent.style.curvature = -30;
    EXPECT_FALSE(HitTesting::hitTest(bent, {50, 30}, 6));
    EXPECT_TRUE(HitTesting::hitTest(bent, {50, -30}, 6));
}

TEST(HitTesting, Distances)
{
    EXPECT_DOUBLE_EQ(HitTesting::distanceToSegment({5, 5}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(HitTesting::distanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(HitTesting::distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_DOUBLE_EQ(HitTesting::distanceToRectBorder({10, 30}, {0, 0, 100, 100}), 10);
    EXPECT_DOUBLE_EQ(HitTesting::distanceToRectBorder({103, 104}, {0, 0, 100, 100}), 5);
    EXPECT_DOUBLE_EQ(HitTesting::distanceToEllipseBorder({50, 20}, {0, 0, 100, 40}), 20);
    EXPECT_DOUBLE_EQ(HitTesting::distanceToEllipseBorder({50, 5}, {0, 0, 100, 1}),
                     HitTesting::distanceToRectBorder({50, 5}, {0, 0, 100, 1}));
    EXPECT_NEAR(HitTesting::distanceToEllipseBorder({150, 20}, {0, 0, 100, 40}), 50, 1e-9);
}

TEST(HitTesting, CachedCurvesAcrossThreadsAndPastTheBound)
{
    // More distinct strokes than the cache holds, tested from several threads at
    // once: every answer equals the one a single thread gets.
    QList<AnnotationElement> strokes;
    for (int i = 0; i < 5000; ++i) {
        const double y = i * 0.5;
        strokes.append(
            element(AnnotationKindCase::freehand, Geometry::path({{0, y}, {50, y + 40}, {100, y}, {150, y + 40}})));
    }
    const QPointF probe(50, 60);
    std::vector<char> expected;
    for (const AnnotationElement& stroke : strokes)
        expected.push_back(HitTesting::hitTest(stroke, probe, 6));
    EXPECT_NE(std::count(expected.begin(), expected.end(), 1), 0);
    EXPECT_NE(std::count(expected.begin(), expected.end(), 0), 0);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (qsizetype i = strokes.size() - 1; i >= 0; --i) {
                if (HitTesting::hitTest(strokes.at(i), probe, 6) != bool(expected[std::size_t(i)]))
                    ++mismatches[std::size_t(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
