// The pointer gestures on their own, against a stand-in canvas: what they ask
// of it and what they tell it.
#include "LiveCanvasAccessStandIn.h"

#include "NebrikShared/Capture/Annotation/Live/LiveCanvasPointer.h"

#include <gtest/gtest.h>

using namespace LiveCanvasTesting;
using NebrikShared::AnnotationCanvasCursor;
using NebrikShared::LiveCanvasModifiers;
using NebrikShared::LiveCanvasPointer;

namespace {

class LiveCanvasPointerTest : public ::testing::Test {
protected:
    LiveCanvasPointerTest() : pointer(canvas, [this](bool running) { bendTicking = running; }) {}

    void stroke(QPointF from, QPointF to, LiveCanvasModifiers modifiers = {})
    {
        pointer.press(from, 1, modifiers);
        pointer.drag(to, modifiers);
        pointer.release();
    }

    LiveCanvasAccessStandIn canvas;
    LiveCanvasPointer pointer;
    bool bendTicking = false;
};

TEST_F(LiveCanvasPointerTest, ADraftTakesTheCanvasStyleAndIsAnnouncedOnceAsOneStep)
{
    pointer.press(QPointF(10, 10), 1, {});
    ASSERT_TRUE(pointer.draftID());
    EXPECT_EQ(canvas.document().elements.size(), 1);
    EXPECT_EQ(canvas.documentChanges, 0);  // not before the release
    pointer.drag(QPointF(60, 40), {});
    pointer.release();
    EXPECT_FALSE(pointer.isInGesture());
    EXPECT_FALSE(pointer.draftID());
    ASSERT_EQ(canvas.document().elements.size(), 1);
    const NebrikAnnotation::AnnotationElement& drawn = canvas.document().elements.first();
    EXPECT_EQ(drawn.style.lineWidth, 7);
    EXPECT_EQ(drawn.style.strokeColor, canvas.color);
    EXPECT_EQ(canvas.documentChanges, 1);
    EXPECT_EQ(canvas.history().stack().pastCount(), 1);
}

TEST_F(LiveCanvasPointerTest, WithDrawingOffAPressStartsNothing)
{
    canvas.drawing = false;
    stroke(QPointF(10, 10), QPointF(60, 40));
    EXPECT_TRUE(canvas.document().elements.isEmpty());
    EXPECT_FALSE(pointer.isInGesture());
    EXPECT_EQ(canvas.history().stack().pastCount(), 0);
}

TEST_F(LiveCanvasPointerTest, APressOnInkFollowsTheCanvasRuleForCommand)
{
    struct Case {
        const char* name;
        bool requiresCommand;
        bool command;
        bool moves;
    };
    const Case cases[] = {
        {"command needed, plain press draws", true, false, false},
        {"command needed, command press moves", true, true, true},
        {"no command needed, plain press moves", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveCanvasAccessStandIn canvas;
        LiveCanvasPointer pointer(canvas, [](bool) {});
        canvas.requiresCommand = c.requiresCommand;
        const QUuid id = canvas.addRectangle(QRectF(10, 10, 50, 50));
        const LiveCanvasModifiers modifiers{c.command, false, false};
        pointer.press(QPointF(10, 30), 1, modifiers);
        pointer.drag(QPointF(40, 60), modifiers);
        EXPECT_EQ(pointer.dragCursor().kind,
                  c.moves ? AnnotationCanvasCursor::Kind::closedHand : AnnotationCanvasCursor::Kind::crosshair);
        pointer.release();
        EXPECT_EQ(canvas.document().elements.size(), c.moves ? 1 : 2);
        EXPECT_EQ(canvas.selection().contains(id), c.moves);
        const QRectF rect = canvas.element(id)->geometry.asRect()->rect;
        EXPECT_EQ(rect.topLeft(), c.moves ? QPointF(40, 40) : QPointF(10, 10));
    }
}

TEST_F(LiveCanvasPointerTest, APressOutsideAnOpenFieldAsksTheCanvasToCommit)
{
    // The text tool's first click opened an empty field; a second click of a
    // double click goes on to what lies under it only while nothing was typed.
    struct Case {
        const char* name;
        int clickCount;
        std::optional<QString> typed;
        bool commits;
    };
    const Case cases[] = {
        {"single click", 1, std::nullopt, true},
        {"double click, host reads nothing", 2, std::nullopt, false},
        {"double click, blank typed", 2, QStringLiteral("  \n"), false},
        {"double click, letters typed", 2, QStringLiteral("hi"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveCanvasAccessStandIn canvas;
        LiveCanvasPointer pointer(canvas, [](bool) {});
        canvas.currentTool = LiveAnnotationTool::text;
        pointer.press(QPointF(20, 20), 1, {});
        ASSERT_TRUE(canvas.textField().isOpen());
        canvas.typed = c.typed;
        pointer.press(QPointF(20, 20), c.clickCount, {});
        EXPECT_EQ(canvas.commits, c.commits ? 1 : 0);
        // A second click that passed on opens a fresh field where it landed.
        EXPECT_EQ(canvas.textField().isOpen(), !c.commits);
    }
}

TEST_F(LiveCanvasPointerTest, TheEraserHoldsWhatItTouchesUntilTheRelease)
{
    canvas.currentTool = LiveAnnotationTool::eraser;
    const QUuid a = canvas.addRectangle(QRectF(10, 10, 20, 20));
    const QUuid b = canvas.addRectangle(QRectF(100, 10, 20, 20));
    canvas.addRectangle(QRectF(200, 150, 20, 20));
    pointer.press(QPointF(5, 5), 1, {});
    pointer.drag(QPointF(110, 20), {});
    EXPECT_EQ(pointer.pendingErase(), (QSet<QUuid>{a, b}));
    EXPECT_EQ(canvas.document().elements.size(), 3);
    pointer.release();
    EXPECT_EQ(canvas.document().elements.size(), 1);
    EXPECT_TRUE(pointer.pendingErase().isEmpty());
    EXPECT_EQ(canvas.history().stack().pastCount(), 1);
    EXPECT_EQ(canvas.documentChanges, 1);
}

TEST_F(LiveCanvasPointerTest, TheCursorTakesTheCanvasColourAndTool)
{
    canvas.currentTool = LiveAnnotationTool::pen;
    canvas.color = NebrikAnnotation::RGBAColor::blueColor();
    const AnnotationCanvasCursor pen = pointer.cursorAt(QPointF(150, 150));
    EXPECT_EQ(pen.kind, AnnotationCanvasCursor::Kind::pen);
    EXPECT_EQ(pen.color, canvas.color);
    canvas.currentTool = LiveAnnotationTool::step;
    const AnnotationCanvasCursor badge = pointer.cursorAt(QPointF(150, 150));
    EXPECT_EQ(badge.kind, AnnotationCanvasCursor::Kind::badge);
    EXPECT_EQ(badge.label, QStringLiteral("A"));
}

TEST_F(LiveCanvasPointerTest, AnArrowDraftBendsOnTheTimerItAsksFor)
{
    canvas.currentTool = LiveAnnotationTool::arrow;
    pointer.press(QPointF(20, 180), 1, {});
    // Swerving far off the chord asks for a bend.
    for (QPointF p : {QPointF(50, 100), QPointF(120, 40), QPointF(200, 60), QPointF(260, 150), QPointF(280, 180)})
        pointer.drag(p, {});
    ASSERT_TRUE(bendTicking);
    const int before = canvas.redraws;
    const double displayed = pointer.drafting().bendDisplayed();
    pointer.stepDraftCurveAnimation();
    EXPECT_GT(canvas.redraws, before);
    EXPECT_NE(pointer.drafting().bendDisplayed(), displayed);
    pointer.release();
    EXPECT_FALSE(bendTicking);
    // Stepping with no draft changes nothing.
    const int redraws = canvas.redraws;
    pointer.stepDraftCurveAnimation();
    EXPECT_EQ(canvas.redraws, redraws);
}

}  // namespace
