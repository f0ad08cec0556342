// Curves of bent segments, the bend gesture driven by pointer sequences, and the
// magnifier's zoom dial.
#include "NebrikAnnotation/DraftBendGesture.h"
#include "NebrikAnnotation/LensDial.h"
#include "NebrikAnnotation/SegmentCurve.h"
#include "TestSupport/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace NebrikAnnotation;

namespace {

void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

}  // namespace

TEST(SegmentCurve, ControlApexAndCurvature)
{
    const QPointF a(0, 0), b(100, 0);
    expectNear(SegmentCurve::apex(a, b, 20), {50, 20}, "apex");
    expectNear(SegmentCurve::control(a, b, 20), {50, 40}, "control");
    expectNear(SegmentCurve::apex(a, b, -20), {50, -20}, "apex to the left");
    EXPECT_DOUBLE_EQ(SegmentCurve::curvature(a, b, {50, 20}), 20);
    EXPECT_DOUBLE_EQ(SegmentCurve::curvature(a, b, {70, 20}), 20);
    // Straight or degenerate: the midpoint.
    expectNear(SegmentCurve::control(a, b, 0), {50, 0}, "no bend");
    expectNear(SegmentCurve::apex({4, 4}, {4, 4}, 30), {4, 4}, "A = B apex");
    expectNear(SegmentCurve::control({4, 4}, {4, 4}, 30), {4, 4}, "A = B control");
    EXPECT_EQ(SegmentCurve::curvature({4, 4}, {4, 4}, {9, 9}), 0);
    // Drawn upwards, the normal points to the right on screen (+x).
    expectNear(SegmentCurve::apex({0, 100}, {0, 0}, 10), {10, 50}, "upwards");
}

TEST(SegmentCurve, SamplesSpinesAndSplines)
{
    for (const int count : {1, 0, -3}) {
        const QList<QPointF> points = SegmentCurve::samples({0, 0}, {50, 40}, {100, 0}, count);
        ASSERT_EQ(points.size(), 3) << count;
        expectNear(points[1], {50, 20}, "middle of the curve");
    }

    AnnotationStyle straight;
    EXPECT_EQ(SegmentCurve::spine({0, 0}, {100, 0}, straight, 8), (QList<QPointF>{{0, 0}, {100, 0}}));
    AnnotationStyle bentWithEmptyList;
    bentWithEmptyList.curvature = 20;
    bentWithEmptyList.midPoints = QList<QPointF>{};
    const QList<QPointF> curve = SegmentCurve::spine({0, 0}, {100, 0}, bentWithEmptyList, 8);
    ASSERT_EQ(curve.size(), 17);
    expectNear(curve[8], {50, 20}, "apex in the spine");
    AnnotationStyle oneMidPoint;
    oneMidPoint.curvature = 20;  // ignored once there are bend points
    oneMidPoint.midPoints = QList<QPointF>{{30, -40}};
    for (const int perSegment : {8, 1}) {
        const QList<QPointF> spline = SegmentCurve::spine({0, 0}, {100, 0}, oneMidPoint, perSegment);
        const int k = std::max(perSegment, 2);
        ASSERT_EQ(spline.size(), 1 + 2 * k) << perSegment;
        expectNear(spline[k], {30, -40}, "through the bend point");
        expectNear(spline.last(), {100, 0}, "to the end");
    }

    EXPECT_EQ(SegmentCurve::splineSamples({{0, 0}, {5, 5}}, 8), (QList<QPointF>{{0, 0}, {5, 5}}));
    const QList<QPointF> three = SegmentCurve::splineSamples({{0, 0}, {10, 10}, {20, 0}}, 8);
    ASSERT_EQ(three.size(), 17);
    expectNear(three[8], {10, 10}, "9th is the middle input");
    // Repeated points stay finite.
    for (const QPointF& p : SegmentCurve::splineSamples({{1, 1}, {1, 1}, {1, 1}, {2, 2}}, 4))
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(SegmentCurve, PathBendOffset)
{
    EXPECT_FALSE(SegmentCurve::pathBendOffset({0, 0}, {0, 0}, {{5, 5}}, 0).has_value());
    EXPECT_EQ(SegmentCurve::pathBendOffset({0, 0}, {10, 0}, {}, 0), 0.0);
    EXPECT_FALSE(SegmentCurve::pathBendOffset({0, 0}, {10, 0}, {}, 1).has_value());
    EXPECT_EQ(SegmentCurve::pathBendOffset({0, 0}, {100, 0}, {{10, 20}, {20, -35}, {30, 35}}, 30), -35.0);
    EXPECT_FALSE(SegmentCurve::pathBendOffset({0, 0}, {100, 0}, {{10, 20}, {20, -29}}, 30).has_value());
}

TEST(DraftBend, Decide)
{
    struct Case {
        const char* name;
        std::optional<double> offset, committed, side, result;
    };
    const Case cases[] = {
        {.name = "no offset", .offset = std::nullopt, .committed = 1.0, .side = std::nullopt, .result = std::nullopt},
        {.name = "first commitment", .offset = -12.0, .committed = std::nullopt, .side = -1.0, .result = -12.0},
        {.name = "zero counts as positive", .offset = 0.0, .committed = 1.0, .side = 1.0, .result = 0.0},
        {.name = "other side", .offset = 12.0, .committed = -1.0, .side = std::nullopt, .result = std::nullopt},
        {.name = "same side", .offset = 12.0, .committed = 1.0, .side = 1.0, .result = 12.0},
    };
    for (const Case& c : cases) {
        const DraftBend::Decision d = DraftBend::decide(c.offset, c.committed);
        EXPECT_EQ(d.side, c.side) << c.name;
        EXPECT_EQ(d.offset, c.result) << c.name;
    }
}

// Each step: the chord's end (it starts at the origin), the pointer, and the
// curvature the gesture should give.
struct Step {
    QPointF end;
    QPointF pointer;
    double curvature;
};

struct GestureCase {
    const char* name;
    QList<Step> steps;
};

class DraftBendGestureSequences : public ::testing::TestWithParam<GestureCase> {};

TEST_P(DraftBendGestureSequences, CurvatureAfterEveryMove)
{
    DraftBendGesture gesture;
    gesture.reset({0, 0});
    int index = 0;
    for (const Step& step : GetParam().steps) {
        EXPECT_NEAR(gesture.update({0, 0}, step.end, step.pointer), step.curvature, 1e-9) << "step " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bends, DraftBendGestureSequences,
    ::testing::Values(
        GestureCase{"bend limited to a quarter", {{{100, 0}, {50, 40}, 25}}},
        GestureCase{"too little deviation", {{{100, 0}, {50, 20}, 0}, {{100, 0}, {60, 25}, 0}}},
        GestureCase{"bend to the left", {{{100, 0}, {50, -40}, -25}}},
        GestureCase{"follows the pointer under the limit", {{{200, 0}, {50, 35}, 35}, {{200, 0}, {80, 45}, 45}}},
        GestureCase{"the other side releases, and it stays straight",
                    {{{100, 0}, {50, 40}, 25},
                     {{100, 0}, {60, -50}, 0},
                     {{100, 0}, {60, 60}, 0},
                     {{120, 0}, {70, 80}, 0},
                     // Shrinking below half the longest chord by more than 30 restarts.
                     {{20, 0}, {10, 0}, 0},
                     {{100, 0}, {50, 40}, 25}}},
        GestureCase{"a chord of 300 or more drops a deviation under 60",
                    {{{100, 0}, {50, 32}, 25}, {{400, 0}, {200, 10}, 0}, {{400, 0}, {200, 100}, 0}}},
        GestureCase{"a chord under 300 keeps following the deviation",
                    {{{100, 0}, {50, 32}, 25}, {{250, 0}, {200, 10}, 32}}},
        GestureCase{"long chord needs 60", {{{400, 0}, {200, 50}, 0}, {{400, 0}, {200, 70}, 70}}},
        GestureCase{"a locked bend scales with the chord",
                    {{{400, 0}, {200, 70}, 70}, {{500, 0}, {250, 65}, 87.5}, {{500, 0}, {250, 200}, 87.5}}},
        GestureCase{"back under 300 measures afresh",
                    {{{400, 0}, {200, 70}, 70}, {{250, 0}, {100, 10}, 0}, {{250, 0}, {120, 40}, 40}}},
        GestureCase{"A = B", {{{0, 0}, {0, 50}, 0}}}),
    [](const ::testing::TestParamInfo<GestureCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST(DraftBendGesture, ReleasedDropsTheSideAndRestartsOnReset)
{
    DraftBendGesture gesture;
    gesture.reset({0, 0});
    EXPECT_EQ(gesture.update({0, 0}, {100, 0}, {50, 40}), 25);
    EXPECT_EQ(gesture.side, 1.0);
    EXPECT_EQ(gesture.update({0, 0}, {100, 0}, {60, -50}), 0);
    EXPECT_TRUE(gesture.released);
    EXPECT_FALSE(gesture.side.has_value());
    gesture.pinStraight({100, 0});
    EXPECT_FALSE(gesture.released);
    EXPECT_EQ(gesture.path, (QList<QPointF>{{100, 0}}));
    EXPECT_EQ(gesture.maxLength, 0);

    DraftBendGesture degenerate;
    EXPECT_EQ(degenerate.update({5, 5}, {5, 5}, {5, 90}), 0);
    EXPECT_FALSE(degenerate.side.has_value());
}

TEST(LensDial, PlacementZoomAndSwell)
{
    struct Case {
        const char* name;
        QRectF lens;
        double below;
        double radius;
    };
    const Case cases[] = {
        {.name = "height 200", .lens = {0, 0, 300, 200}, .below = 54, .radius = 42},
        {.name = "height 100", .lens = {0, 0, 100, 100}, .below = 32, .radius = 26},
        {.name = "height 30", .lens = {0, 0, 30, 30}, .below = 0, .radius = 26},
        {.name = "height 32", .lens = {0, 0, 30, 32}, .below = 0, .radius = 26},
        {.name = "negative size is standardised", .lens = {300, 200, -300, -200}, .below = 54, .radius = 42},
    };
    for (const Case& c : cases) {
        const QRectF lens = c.lens.normalized();
        const QPointF center = LensDial::center(c.lens);
        EXPECT_DOUBLE_EQ(center.x(), lens.center().x()) << c.name;
        EXPECT_DOUBLE_EQ(center.y() - lens.center().y(), c.below) << c.name;
        EXPECT_DOUBLE_EQ(LensDial::ringRadius(c.lens), c.radius) << c.name;
        EXPECT_EQ(LensDial::dotPosition(c.lens), center + QPointF(c.radius, 0)) << c.name;
    }

    struct Zoom {
        double start, dragged, zoom;
    };
    for (const Zoom& z :
         {Zoom{.start = 4, .dragged = 36, .zoom = 5}, Zoom{.start = 4, .dragged = 18, .zoom = 4.5},
          Zoom{.start = 4, .dragged = 10, .zoom = 4.3}, Zoom{.start = 4, .dragged = -200, .zoom = 1},
          Zoom{.start = 4, .dragged = 1000, .zoom = 8}, Zoom{.start = 1, .dragged = -1, .zoom = 1},
          Zoom{.start = 4, .dragged = 3.6, .zoom = 4.1}, Zoom{.start = qQNaN(), .dragged = 0, .zoom = 1}})
        EXPECT_DOUBLE_EQ(LensDial::zoom(z.start, z.dragged), z.zoom) << z.start << " + " << z.dragged;

    EXPECT_EQ(LensDial::ringSwell(4, 5), 4);
    EXPECT_EQ(LensDial::ringSwell(4, 1), -12);
    EXPECT_EQ(LensDial::ringSwell(1, 8), 16);
}
