// Callout leaders, element bounds and element rotation.
#include "EditingTestElements.h"
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/SegmentCurve.h"
#include "TestSupport/TestSupport.h"

#include <QRandomGenerator>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikAnnotation;
using namespace EditingTest;

namespace {

void expectNear(QPointF actual, QPointF expected, double tolerance, const std::string& what = {})
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

}  // namespace

TEST(LeaderSupport, BodyAndLeaderStart)
{
    // A badge's radius has a floor of 12; a tip inside it gives no start.
    AnnotationElement small = badge({100, 100}, 8);
    EXPECT_EQ(LeaderSupport::bodyRect(small), QRectF(88, 88, 24, 24));
    small.style.leaderTip = QPointF(110, 100);
    EXPECT_FALSE(LeaderSupport::leaderStart(small));
    small.style.leaderTip = QPointF(200, 100);
    const auto badgeStart = LeaderSupport::leaderStart(small);
    ASSERT_TRUE(badgeStart);
    EXPECT_GT(badgeStart->x(), 112);
    EXPECT_LT(badgeStart->x(), 112 + 100.0 / 48 + 1e-9);
    EXPECT_EQ(badgeStart->y(), 100);

    // A text's exit box is its body grown by fontSize / 5.
    AnnotationElement label = text(QStringLiteral("Note"), {100, 100}, 20);
    const QRectF body = LeaderSupport::bodyRect(label);
    EXPECT_EQ(body.topLeft(), QPointF(100, 100));
    EXPECT_EQ(body.size(), ElementBounds::textSize(QStringLiteral("Note"), 20));
    EXPECT_FALSE(LeaderSupport::leaderStart(label));
    label.style.leaderTip = QPointF(body.right() + 3, body.center().y());
    EXPECT_FALSE(LeaderSupport::leaderStart(label));
    label.style.leaderTip = QPointF(body.right() + 400, body.center().y());
    const auto start = LeaderSupport::leaderStart(label);
    ASSERT_TRUE(start);
    EXPECT_GE(start->x(), body.right() + 4);
    EXPECT_EQ(start->y(), body.center().y());  // a straight leader stays on its line

    // Rotated by 90 degrees the exit box turns: a tip straight below leaves it
    // past the half width, not the half height.
    AnnotationElement turned = label;
    turned.style.rotation = 90;
    turned.style.leaderTip = QPointF(body.center().x(), body.center().y() + 400);
    const auto turnedStart = LeaderSupport::leaderStart(turned);
    ASSERT_TRUE(turnedStart);
    EXPECT_GE(turnedStart->y() - body.center().y(), body.width() / 2 + 4);

    // With mid points the start lies on the spline through them.
    AnnotationElement bent = label;
    bent.style.leaderTip = QPointF(body.center().x(), body.center().y() + 400);
    bent.style.midPoints = QList<QPointF>{QPointF(body.center().x() + 300, body.center().y() + 100)};
    const QList<QPointF> spline =
        SegmentCurve::splineSamples({body.center(), bent.style.midPoints->first(), *bent.style.leaderTip}, 12);
    ASSERT_TRUE(LeaderSupport::leaderStart(bent));
    EXPECT_TRUE(spline.contains(*LeaderSupport::leaderStart(bent)));

    // A text without a point geometry has the zero body and centre.
    const AnnotationElement stray = element(AnnotationKind::text("x"), Geometry::rect({5, 5, 10, 10}));
    EXPECT_EQ(LeaderSupport::bodyRect(stray), QRectF(0, 0, 0, 0));
    EXPECT_EQ(LeaderSupport::center(stray), QPointF(0, 0));
    EXPECT_FALSE(LeaderSupport::supportsLeader(AnnotationKindCase::arrow));
}

TEST(ElementBounds, TextSize)
{
    const double h40 = AnnotationText::lineHeight(40);
    EXPECT_EQ(ElementBounds::textSize("", 40), QSizeF(24, h40));
    const QSizeF threeLines = ElementBounds::textSize(QStringLiteral("a\n\nb"), 40);
    EXPECT_DOUBLE_EQ(threeLines.height(), 3.5 * h40);
    EXPECT_EQ(threeLines.width(), std::max({AnnotationText::lineWidth(u"a", 40), AnnotationText::lineWidth(u" ", 40),
                                            AnnotationText::lineWidth(u"b", 40), 24.0}));
    EXPECT_DOUBLE_EQ(ElementBounds::textSize(QStringLiteral("a\n"), 40).height(), 2.25 * h40);
    EXPECT_EQ(ElementBounds::textSize(QStringLiteral("a\rb"), 40).height(), h40);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ElementBounds::textSize(QStringLiteral("abc"), std::nan("")), QSizeF(0, 0));
    EXPECT_EQ(ElementBounds::textSize(QStringLiteral("abc"), inf), QSizeF(0, 0));
}

TEST(ElementBounds, VisualBoxes)
{
    AnnotationElement label = text(QStringLiteral("Box"), {100, 50}, 24);
    const QSizeF size = ElementBounds::textSize(QStringLiteral("Box"), 24);
    const QRectF body(94, 44, size.width() + 12, size.height() + 12);
    expectRect(ElementBounds::visualBox(label), body);
    label.style.leaderTip = QPointF(300, 200);
    expectRect(ElementBounds::visualBox(label), QRectF(94, 44, 206, 156));
    label.style.leaderTip = QPointF(20, 10);  // a zero-size tip rectangle still counts
    expectRect(ElementBounds::visualBox(label), QRectF(QPointF(20, 10), body.bottomRight()));

    const struct {
        const char* name;
        AnnotationElement element;
        QRectF box;
    } cases[] = {
        {"badge floor", badge({50, 50}, 8), {38, 38, 24, 24}},
        {"badge", badge({50, 50}, 20), {30, 30, 40, 40}},
        {"bent arrow reaches the control point",
         element(AnnotationKindCase::arrow, Geometry::segment({10, 10}, {110, 10}),
                 styled([](AnnotationStyle& s) { s.curvature = 20; })),
         {10, 10, 100, 40}},
        {"mid points win over curvature",
         element(AnnotationKindCase::arrow, Geometry::segment({10, 10}, {110, 10}), styled([](AnnotationStyle& s) {
                     s.curvature = 20;
                     s.midPoints = QList<QPointF>{{60, 80}};
                 })),
         {10, 10, 100, 70}},
        {"empty path", element(AnnotationKindCase::freehand, Geometry::path({})), {0, 0, 0, 0}},
        {"negative rectangle", rectangle({50, 50, -20, -10}), {30, 40, 20, 10}},
        {"thick stroke adds nothing",
         element(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 10, 10}),
                 styled([](AnnotationStyle& s) { s.lineWidth = 30; })),
         {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(ElementBounds::visualBox(c.element), c.box);
    }
}

TEST(ElementRotation, MappingsAndBounds)
{
    // Arrows never turn, whatever the style holds.
    AnnotationElement arrow = element(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {100, 0}),
                                      styled([](AnnotationStyle& s) { s.rotation = 30; }));
    EXPECT_EQ(ElementRotation::degrees(arrow), 0);
    EXPECT_EQ(ElementRotation::toWorld({5, 7}, arrow), QPointF(5, 7));
    EXPECT_EQ(ElementRotation::worldBounds({0, 0, 10, 10}, arrow), QRectF(0, 0, 10, 10));

    const AnnotationElement turned = rectangle({0, 0, 100, 50}, 90);
    expectNear(ElementRotation::toWorld({60, 25}, turned), {50, 35}, 1e-9, "clockwise on screen");
    expectNear(ElementRotation::toLocal({50, 35}, turned), {60, 25}, 1e-9);
    expectRect(ElementRotation::worldBounds({0, 0, 100, 50}, turned), {25, -25, 50, 100});
    const auto corners = ElementRotation::worldCorners({0, 0, 100, 50}, turned);
    expectNear(corners[0], {75, -25}, 1e-9, "top-left turned");

    // A text turns about the middle of its box, not its anchor point.
    const AnnotationElement label = text(QStringLiteral("Hello"), {100, 100}, 20);
    const QSizeF size = ElementBounds::textSize(QStringLiteral("Hello"), 20);
    EXPECT_EQ(ElementRotation::center(label), QPointF(100 + size.width() / 2, 100 + size.height() / 2));

    // Supported kind, no angle: unturned.
    const AnnotationElement picture = element(AnnotationKindCase::image, Geometry::rect({0, 0, 10, 10}));
    EXPECT_EQ(ElementRotation::degrees(picture), 0);
    EXPECT_FALSE(ElementRotation::supportsRotation(AnnotationKindCase::watermark));
    EXPECT_TRUE(ElementRotation::supportsRotation(AnnotationKindCase::spotlight));

    EXPECT_TRUE(ElementRotation::translated(Geometry::path({}), {3, 4}).asPath()->points.isEmpty());
    EXPECT_EQ(ElementRotation::translated(Geometry::rect({1, 2, 3, 4}), {3, 4}), Geometry::rect({4, 6, 3, 4}));
    EXPECT_EQ(ElementRotation::translated(Geometry::segment({1, 1}, {2, 2}), {1, 0}),
              Geometry::segment({2, 1}, {3, 2}));
}

TEST(ElementRotation, ToLocalInvertsToWorld)
{
    QRandomGenerator random(32);
    const auto uniform = [&](double low, double high) { return low + random.generateDouble() * (high - low); };
    for (int i = 0; i < 200; ++i) {
        const double angle = uniform(-720, 720);
        AnnotationElement e;
        switch (i % 4) {
        case 0: e = rectangle({uniform(-500, 500), uniform(-500, 500), uniform(1, 400), uniform(1, 400)}, angle); break;
        case 1:
            e = text(QStringLiteral("Rotated"), {uniform(0, 900), uniform(0, 900)}, uniform(8, 90));
            e.style.rotation = angle;
            break;
        case 2:
            e = badge({uniform(0, 900), uniform(0, 900)}, uniform(4, 60));
            e.style.rotation = angle;
            break;
        default:
            e = element(AnnotationKindCase::freehand,
                        Geometry::path({{uniform(0, 99), uniform(0, 99)}, {uniform(0, 99), uniform(0, 99)}}),
                        styled([&](AnnotationStyle& s) { s.rotation = angle; }));
        }
        const QPointF p(uniform(-2000, 2000), uniform(-2000, 2000));
        expectNear(ElementRotation::toLocal(ElementRotation::toWorld(p, e), e), p, 1e-9, std::to_string(i));
    }
}
