// Drafting new ink: what a press and a drag make, what is kept at the release,
// badge leaders, Shift snapping and the eased bend of arrows.
#include "LiveCanvasFixture.h"

#include "NebrikAnnotation/HitTesting.h"

#include <QLineF>

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;
using NebrikShared::LiveCanvasLogic;

TEST_F(LiveCanvasTest, WhatAClickAndASmallDragKeep)
{
    // A pen click keeps a stroke of two equal points, as one undo step.
    stroke(LiveAnnotationTool::pen, {{50, 50}});
    ASSERT_EQ(canvas.document().elements.size(), 1);
    EXPECT_EQ(canvas.document().elements[0].geometry.asPath()->points, (QList<QPointF>{{50, 50}, {50, 50}}));
    EXPECT_EQ(canvas.undoStack().pastCount(), 1);

    struct Case {
        LiveAnnotationTool tool;
        QList<QPointF> points;
        bool kept;
    };
    const Case cases[] = {
        {LiveAnnotationTool::rectangle, {{0, 0}}, false},
        {LiveAnnotationTool::ellipse, {{0, 0}}, false},
        {LiveAnnotationTool::arrow, {{0, 0}}, false},
        {LiveAnnotationTool::line, {{0, 0}, {2, 1}}, false},
        {LiveAnnotationTool::rectangle, {{0, 0}, {2, 50}}, true},  // long and thin
        {LiveAnnotationTool::ellipse, {{0, 0}, {2, 2}}, false},
        {LiveAnnotationTool::line, {{0, 0}, {3, 0}}, true},
        {LiveAnnotationTool::step, {{0, 0}}, true},
    };
    double x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::toRaw(c.tool).toStdString());
        const qsizetype count = canvas.document().elements.size();
        const qsizetype steps = canvas.undoStack().pastCount();
        QList<QPointF> points;
        for (QPointF p : c.points)
            points.append(p + QPointF(x, 100));
        x += 80;
        stroke(c.tool, points);
        EXPECT_EQ(canvas.document().elements.size(), count + (c.kept ? 1 : 0));
        EXPECT_EQ(canvas.undoStack().pastCount(), steps + (c.kept ? 1 : 0));
    }
    const AnnotationElement& thin = canvas.document().elements[1];
    EXPECT_EQ(thin.geometry.asRect()->rect, QRectF(420, 100, 2, 50));
}

TEST_F(LiveCanvasTest, NewInkTakesTheToolsStyle)
{
    canvas.setColor(RGBAColor::blueColor());
    stroke(LiveAnnotationTool::arrow, {{10, 10}, {100, 10}});
    stroke(LiveAnnotationTool::highlighter, {{10, 50}, {100, 50}});
    canvas.fontSize = 28;
    stroke(LiveAnnotationTool::step, {{200, 200}});
    const QList<AnnotationElement>& elements = canvas.document().elements;
    EXPECT_EQ(elements[0].style.strokeColor, RGBAColor::blueColor());
    EXPECT_EQ(elements[0].style.lineWidth, 6);
    EXPECT_TRUE(elements[0].style.outline);
    EXPECT_EQ(elements[1].style.lineWidth, 8);
    EXPECT_EQ(elements[2].style.fontSize, 28);
}

TEST_F(LiveCanvasTest, BadgesCountOnAndGrowLeadersPastTwelvePoints)
{
    for (double x : {100, 200, 300})
        stroke(LiveAnnotationTool::step, {{x, 100}});
    QStringList labels;
    for (const AnnotationElement& element : canvas.document().elements)
        labels.append(*element.kind.string());
    EXPECT_EQ(labels, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(canvas.nextStepLabel(), QStringLiteral("4"));

    canvas.tool = LiveAnnotationTool::step;
    canvas.press({100, 300}, 1, {});
    const AnnotationElement* badge = &canvas.document().elements.last();
    const QPointF centre = badge->geometry.asPoint()->point;
    canvas.drag(centre + QPointF(11.9, 0), {});
    EXPECT_FALSE(canvas.document().elements.last().style.leaderTip);
    canvas.drag(centre + QPointF(12, 0), {});
    EXPECT_EQ(canvas.document().elements.last().style.leaderTip, centre + QPointF(12, 0));
    canvas.drag(centre + QPointF(60, 40), {});
    canvas.drag(centre + QPointF(0, 5), {});  // back within: no leader
    EXPECT_FALSE(canvas.document().elements.last().style.leaderTip);
    canvas.drag(centre + QPointF(100, 1.5), shift());  // about 0.9° off: snaps level
    canvas.release();
    const std::optional<QPointF> tip = canvas.document().elements.last().style.leaderTip;
    ASSERT_TRUE(tip);
    EXPECT_NEAR(tip->y(), centre.y(), 1e-9);
    EXPECT_EQ(canvas.document().elements.last().geometry.asPoint()->point, centre);  // the badge stays put
}

TEST_F(LiveCanvasTest, ShiftStraightensAPenStrokeAndSnapsWithinTwoDegrees)
{
    struct Case {
        double degrees;
        bool snaps;
    };
    for (const Case& c : {Case{1, true}, Case{5, false}}) {
        SCOPED_TRACE(c.degrees);
        const double radians = c.degrees * M_PI / 180;
        const QPointF end(100 + 200 * std::cos(radians), 300 - 200 * std::sin(radians));
        canvas.tool = LiveAnnotationTool::pen;
        canvas.press({100, 300}, 1, {});
        canvas.drag({150, 250}, {});
        canvas.drag({170, 280}, {});
        canvas.drag(end, shift());
        const QList<QPointF> points = canvas.document().elements.last().geometry.asPath()->points;
        ASSERT_EQ(points.size(), 2);
        EXPECT_EQ(points.first(), QPointF(100, 300));
        if (c.snaps)
            EXPECT_NEAR(points.last().y(), 300, 1e-9);
        else
            EXPECT_NEAR(points.last().y(), end.y(), 1e-9);
        canvas.drag({330, 330}, {});  // Shift let go: the stroke goes on from the segment
        EXPECT_EQ(canvas.document().elements.last().geometry.asPath()->points.size(), 3);
        canvas.release();
    }
}

TEST_F(LiveCanvasTest, ABentArrowEasesToItsBendAndTheReleaseKeepsItExactly)
{
    canvas.tool = LiveAnnotationTool::arrow;
    canvas.press({100, 300}, 1, {});
    // Swerve far off the chord, then come to an end 400 points away: the bend
    // asked for is a quarter of the chord at most.
    for (QPointF p : {QPointF(150, 200), QPointF(250, 120), QPointF(350, 150), QPointF(450, 250), QPointF(500, 300)})
        canvas.drag(p, {});
    const double target = canvas.pointer().drafting().bendTarget();
    ASSERT_EQ(std::abs(target), 100);
    ASSERT_TRUE(canvas.timers().isRunning(LiveCanvasTimer::bendAnimation));
    EXPECT_EQ(canvas.document().elements.last().style.curvature, 0);

    int ticks = 0;
    while (canvas.timers().isRunning(LiveCanvasTimer::bendAnimation) && ticks < 100) {
        canvas.pointer().stepDraftCurveAnimation();
        ++ticks;
        if (ticks == 22) {
            EXPECT_NE(canvas.pointer().drafting().bendDisplayed(), target);
        }
    }
    EXPECT_EQ(ticks, 23);
    EXPECT_EQ(canvas.document().elements.last().style.curvature, target);

    // Shift asks for straight; releasing mid-way leaves it exactly straight.
    canvas.pointer().updateDraftModifiers(true, false);
    EXPECT_EQ(canvas.pointer().drafting().bendTarget(), 0);
    canvas.pointer().stepDraftCurveAnimation();
    EXPECT_NE(canvas.document().elements.last().style.curvature, 0);
    canvas.release();
    EXPECT_EQ(canvas.document().elements.last().style.curvature, 0);
    EXPECT_FALSE(canvas.timers().isRunning(LiveCanvasTimer::bendAnimation));
    EXPECT_EQ(canvas.undoStack().pastCount(), 1);
}

TEST_F(LiveCanvasTest, ChangingTheToolMidDragRebuildsTheDraftUnderItsId)
{
    canvas.tool = LiveAnnotationTool::rectangle;
    canvas.press({100, 100}, 1, {});
    canvas.drag({200, 200}, {});
    const QUuid id = canvas.document().elements.last().id;
    canvas.tool = LiveAnnotationTool::ellipse;
    canvas.drag({220, 220}, {});
    canvas.release();
    EXPECT_EQ(canvas.document().elements.last().id, id);
    EXPECT_TRUE(canvas.document().elements.last().kind.is(AnnotationKindCase::ellipse));
}
