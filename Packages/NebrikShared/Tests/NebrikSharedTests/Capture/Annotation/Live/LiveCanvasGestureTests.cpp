// Pointer gestures on the live canvas: selection, moves, handles, the marquee,
// the eraser, undo steps and cursors.
#include "LiveCanvasFixture.h"

#include "NebrikAnnotation/HandleLayout.h"

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;
using NebrikShared::AnnotationCanvasCursor;
using NebrikShared::LiveCanvasLogic;

TEST_F(LiveCanvasTest, PressOnInkFollowsTheSelectionRules)
{
    // Two rectangles A and B; before each press B may be selected (and A
    // primary); the press lands on B.
    struct Case {
        const char* name;
        bool command;
        bool bSelectedBefore;
        bool requiresCommand;
        bool draws;  // the press drew a new stroke instead
        bool bSelectedAfter;
        bool bPrimary;
        bool moves;
    };
    const Case cases[] = {
        {"plain on unselected, command needed", false, false, true, true, false, false, false},
        {"plain on unselected", false, false, false, false, true, true, true},
        {"plain on selected", false, true, true, false, true, true, true},
        {"command on selected", true, true, false, false, false, false, false},
        {"command on unselected", true, false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveCanvasLogic logic(QSizeF(400, 300), clock, NebrikAnnotation::PixelBufferPool::shared());
        logic.drawingEnabled = true;
        logic.tool = LiveAnnotationTool::rectangle;
        for (QRectF r : {QRectF(10, 10, 50, 50), QRectF(100, 10, 50, 50)}) {
            logic.press(r.topLeft(), 1, {});
            logic.drag(r.bottomRight(), {});
            logic.release();
        }
        const QUuid a = logic.document().elements[0].id;
        const QUuid b = logic.document().elements[1].id;
        logic.tool = LiveAnnotationTool::pen;
        logic.press({10, 30}, 1, command());  // A primary
        logic.release();
        if (c.bSelectedBefore) {
            logic.press({100, 30}, 1, command());
            logic.release();
            logic.press({10, 30}, 1, {});  // A primary again, B co-selected
            logic.release();
        }
        logic.selectionRequiresCommand = c.requiresCommand;
        const qsizetype count = logic.document().elements.size();
        logic.press({100, 30}, 1, {c.command, false, false});
        logic.drag({120, 60}, {c.command, false, false});
        logic.release();
        EXPECT_EQ(logic.document().elements.size(), count + (c.draws ? 1 : 0));
        EXPECT_EQ(logic.allSelectedIDs().contains(b), c.bSelectedAfter);
        EXPECT_EQ(logic.selection().primary() == b, c.bPrimary);
        const QRectF bRect = logic.element(b)->geometry.asRect()->rect;
        EXPECT_EQ(bRect.topLeft(), c.moves ? QPointF(120, 40) : QPointF(100, 10));
        if (c.moves) {  // the whole selection moved
            EXPECT_EQ(logic.element(a)->geometry.asRect()->rect.topLeft(),
                      logic.allSelectedIDs().contains(a) ? QPointF(30, 40) : QPointF(10, 10));
        }
        EXPECT_EQ(logic.undoStack().pastCount(), 2 + ((c.moves || c.draws) ? 1 : 0));
    }
}

TEST_F(LiveCanvasTest, CommandClickOnThePrimaryOfThreeLeavesTwo)
{
    const QList<QUuid> ids{rectangle(QRectF(10, 10, 40, 40)), rectangle(QRectF(100, 10, 40, 40)),
                           rectangle(QRectF(200, 10, 40, 40))};
    canvas.tool = LiveAnnotationTool::pen;
    for (double x : {10, 100, 200}) {
        canvas.press({x, 30}, 1, command());
        canvas.release();
    }
    ASSERT_EQ(canvas.selection().primary(), ids[2]);
    canvas.press({200, 30}, 1, command());
    EXPECT_FALSE(canvas.pointer().isInGesture());
    canvas.release();
    EXPECT_EQ(canvas.allSelectedIDs().size(), 2);
    ASSERT_TRUE(canvas.selection().primary());
    EXPECT_NE(canvas.selection().primary(), ids[2]);
    EXPECT_FALSE(canvas.selection().co().contains(*canvas.selection().primary()));
}

TEST_F(LiveCanvasTest, MarqueeAddsToTheSelectionItBeganWith)
{
    const QUuid first = rectangle(QRectF(10, 10, 40, 40));
    const QUuid second = rectangle(QRectF(200, 200, 40, 40));
    const QUuid third = rectangle(QRectF(400, 250, 40, 40));
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({10, 30}, 1, command());
    canvas.release();

    canvas.press({150, 150}, 1, command());
    canvas.drag({450, 300}, command());  // touches the second and the third
    EXPECT_EQ(selection(), (QSet<QUuid>{first, second, third}));
    canvas.drag({220, 220}, command());  // leaves the third again
    canvas.release();
    EXPECT_EQ(selection(), (QSet<QUuid>{first, second}));
    EXPECT_EQ(canvas.selection().primary(), first);  // the earlier primary stays primary
    EXPECT_FALSE(canvas.chrome().selectionMarquee);

    // From nothing selected, the topmost touched element becomes primary.
    canvas.clearSelection();
    canvas.press({150, 5}, 1, command());
    canvas.drag({450, 300}, command());
    canvas.release();
    EXPECT_EQ(canvas.selection().primary(), third);
}

TEST_F(LiveCanvasTest, EraserRemovesWhatItsFinalRectangleTouchesInOneStep)
{
    const QUuid a = rectangle(QRectF(10, 10, 40, 40));
    rectangle(QRectF(100, 10, 40, 40));
    stroke(LiveAnnotationTool::pen, {{200, 20}, {230, 40}});
    const QUuid far = rectangle(QRectF(400, 400, 40, 40));
    const qsizetype steps = canvas.undoStack().pastCount();

    // A click on empty canvas changes nothing and records nothing.
    stroke(LiveAnnotationTool::eraser, {{300, 300}});
    EXPECT_EQ(canvas.document().elements.size(), 4);
    EXPECT_EQ(canvas.undoStack().pastCount(), steps);

    // The drag touched the far one on the way, but the final rectangle does not.
    canvas.tool = LiveAnnotationTool::eraser;
    canvas.press({30, 30}, 1, {});
    canvas.drag({420, 420}, {});
    EXPECT_EQ(canvas.chrome().eraseMarquee, QRectF(30, 30, 390, 390));
    canvas.drag({215, 30}, {});
    canvas.release();
    ASSERT_EQ(canvas.document().elements.size(), 1);
    EXPECT_EQ(canvas.document().elements[0].id, far);
    EXPECT_EQ(canvas.undoStack().pastCount(), steps + 1);
    EXPECT_FALSE(canvas.chrome().eraseMarquee);

    // A click on an element removes it alone.
    stroke(LiveAnnotationTool::eraser, {{400, 420}});
    EXPECT_TRUE(canvas.document().elements.isEmpty());
    EXPECT_EQ(canvas.undoStack().pastCount(), steps + 2);
    Q_UNUSED(a)
}

TEST_F(LiveCanvasTest, TheFirstHandleWithinEightPointsResizes)
{
    const QUuid id = rectangle(QRectF(100, 100, 200, 100));
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({100, 150}, 1, command());
    canvas.release();
    const AnnotationElement element = *canvas.element(id);
    const QList<PlacedHandle> handles = NebrikShared::LiveCanvasChrome::handles(element);
    ASSERT_FALSE(handles.isEmpty());
    const PlacedHandle bottomRight = *std::find_if(handles.cbegin(), handles.cend(), [](const PlacedHandle& h) {
        return h.handle == Handle::box(RectHandle::bottomRight);
    });

    // 8 points away is still on the handle; 8.1 is not.
    EXPECT_EQ(canvas.pointer().cursorAt(bottomRight.point + QPointF(8, 0)).kind, AnnotationCanvasCursor::Kind::arrow);
    EXPECT_NE(canvas.pointer().cursorAt(bottomRight.point + QPointF(8.1, 0)).kind, AnnotationCanvasCursor::Kind::arrow);

    canvas.press(bottomRight.point + QPointF(5, 5), 1, {});
    canvas.drag({400, 300}, {false, false, true});  // Option has no say
    canvas.release();
    EXPECT_EQ(
        canvas.element(id)->geometry.asRect()->rect,
        HandleLayout::resizeRotated(element, bottomRight.handle, {400, 300}, false, false).geometry.asRect()->rect);
    EXPECT_EQ(canvas.element(id)->geometry.asRect()->rect.topLeft(), QPointF(100, 100));
    EXPECT_EQ(canvas.selection().primary(), id);

    // Two selected: no handles at all.
    rectangle(QRectF(500, 400, 50, 50));
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({100, 150}, 1, command());
    canvas.release();
    canvas.press({500, 420}, 1, command());
    canvas.release();
    EXPECT_NE(canvas.pointer().cursorAt(QPointF(400, 300)).kind, AnnotationCanvasCursor::Kind::arrow);
}

TEST_F(LiveCanvasTest, EveryGestureIsOneUndoStepAndEndsWithADocumentChange)
{
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({10, 10}, 1, {});
    for (int i = 1; i < 50; ++i)
        canvas.drag({10.0 + i * 3, 10.0 + (i % 7)}, {});
    EXPECT_EQ(documentChanges, 0);  // never during the gesture
    canvas.release();
    EXPECT_EQ(canvas.undoStack().pastCount(), 1);
    EXPECT_EQ(documentChanges, 1);
    canvas.release();  // a release with nothing going on still tells
    EXPECT_EQ(documentChanges, 2);
    EXPECT_EQ(canvas.undoStack().pastCount(), 1);

    // The host taking the pointer away ends the gesture the same way.
    canvas.press({300, 300}, 1, {});
    canvas.drag({350, 350}, {});
    canvas.endStroke();
    EXPECT_FALSE(canvas.pointer().isInGesture());
    EXPECT_EQ(canvas.undoStack().pastCount(), 2);
    canvas.endStroke();
    EXPECT_EQ(documentChanges, 3);

    // Drawing switched off: the pointer does nothing.
    canvas.drawingEnabled = false;
    canvas.press({500, 500}, 1, {});
    canvas.drag({550, 550}, {});
    EXPECT_EQ(canvas.document().elements.size(), 2);
}

TEST_F(LiveCanvasTest, CursorFollowsToolAndHover)
{
    using Kind = AnnotationCanvasCursor::Kind;
    struct Case {
        LiveAnnotationTool tool;
        std::optional<double> pendingSize;
        Kind kind;
        int key;
    };
    const Case cases[] = {
        {LiveAnnotationTool::pen, std::nullopt, Kind::pen, 4},
        {LiveAnnotationTool::highlighter, std::nullopt, Kind::pen, 24},
        {LiveAnnotationTool::highlighter, 0.5, Kind::pen, 4},  // three times at least 1, held at 4
        {LiveAnnotationTool::line, 10, Kind::pen, 10},
        {LiveAnnotationTool::step, std::nullopt, Kind::badge, 36},
        {LiveAnnotationTool::step, 5, Kind::badge, 24},
        {LiveAnnotationTool::arrow, std::nullopt, Kind::crosshair, 0},
        {LiveAnnotationTool::text, std::nullopt, Kind::iBeam, 0},
        {LiveAnnotationTool::laser, std::nullopt, Kind::crosshair, 0},
        {LiveAnnotationTool::eraser, std::nullopt, Kind::crosshair, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::toRaw(c.tool).toStdString());
        LiveCanvasLogic logic(QSizeF(400, 300), clock, NebrikAnnotation::PixelBufferPool::shared());
        logic.tool = c.tool;
        if (c.pendingSize)
            logic.sizes().setPending(c.tool, *c.pendingSize);
        const AnnotationCanvasCursor cursor = logic.pointer().cursorAt({50, 50});
        EXPECT_EQ(cursor.kind, c.kind);
        EXPECT_EQ(cursor.key, c.key);
        if (c.kind == Kind::badge) {
            EXPECT_EQ(cursor.label, QStringLiteral("1"));
        }
    }

    // Over selected ink the hand, except with the eraser.
    const QUuid id = rectangle(QRectF(100, 100, 100, 100));
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({100, 150}, 1, command());
    EXPECT_EQ(canvas.pointer().dragCursor().kind, Kind::closedHand);
    canvas.release();
    ASSERT_EQ(canvas.selection().primary(), id);
    EXPECT_EQ(canvas.pointer().cursorAt({100, 120}).kind, Kind::openHand);
    canvas.tool = LiveAnnotationTool::eraser;
    EXPECT_EQ(canvas.pointer().cursorAt({100, 120}).kind, Kind::crosshair);
}
