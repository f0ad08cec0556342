// The live canvas's commands: undo and redo with pruning, clear, duplicate,
// layer order, delete, select all, nudge runs, the element clipboard and
// pictures.
#include "LiveCanvasFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;
using NebrikShared::LiveCanvasLogic;
namespace Clipboard = NebrikShared::AnnotationElementClipboard;

namespace {

class LiveCommandTest : public LiveCanvasTest {
protected:
    LiveCommandTest() { Clipboard::resetForTesting(); }
    ~LiveCommandTest() override { Clipboard::resetForTesting(); }

    void select(const QList<QUuid>& ids)
    {
        canvas.clearSelection();
        for (const QUuid& id : ids) {
            const QRectF rect = canvas.element(id)->geometry.asRect()->rect;
            canvas.press(rect.topLeft() + QPointF(0, rect.height() / 2), 1, command());
            canvas.release();
        }
    }
    QList<QUuid> order() const
    {
        QList<QUuid> ids;
        for (const AnnotationElement& element : canvas.document().elements)
            ids << element.id;
        return ids;
    }
    QPointF topLeft(const QUuid& id) const { return canvas.element(id)->geometry.asRect()->rect.topLeft(); }
};

}  // namespace

TEST_F(LiveCommandTest, LayerMovesGatherTheSelectionIntoOneBlock)
{
    const QUuid a = rectangle({10, 10, 40, 40});
    const QUuid s1 = rectangle({110, 10, 40, 40});
    const QUuid b = rectangle({210, 10, 40, 40});
    const QUuid s2 = rectangle({310, 10, 40, 40});
    const QUuid c = rectangle({410, 10, 40, 40});
    const QList<QUuid> start{a, s1, b, s2, c};
    struct Case {
        bool forward, toEdge;
        QList<QUuid> expected;
    };
    const Case cases[] = {
        {true, false, {a, b, c, s1, s2}},
        {false, false, {s1, s2, a, b, c}},
        {true, true, {a, b, c, s1, s2}},
        {false, true, {s1, s2, a, b, c}},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(order(), start);
        select({s1, s2});
        const qsizetype steps = canvas.undoStack().pastCount();
        canvas.changeSelectionLayer(k.forward, k.toEdge);
        EXPECT_EQ(order(), k.expected) << k.forward << k.toEdge;
        EXPECT_EQ(canvas.undoStack().pastCount(), steps + 1);
        // Again: the block is at the edge now, or one step on.
        if (k.toEdge) {
            canvas.changeSelectionLayer(k.forward, true);
            EXPECT_EQ(canvas.undoStack().pastCount(), steps + 1);
        }
        canvas.undo();
    }
    // A selected topmost element stops one step forward, however low the rest stands.
    select({a, c});
    const qsizetype steps = canvas.undoStack().pastCount();
    const int redraws = this->redraws;
    canvas.changeSelectionLayer(true, false);
    EXPECT_EQ(order(), start);
    EXPECT_EQ(canvas.undoStack().pastCount(), steps);
    EXPECT_EQ(this->redraws, redraws);
    canvas.changeSelectionLayer(false, false);
    EXPECT_EQ(order(), start);
}

TEST_F(LiveCommandTest, DuplicateDeleteAndSelectAll)
{
    const QUuid a = rectangle({100, 100, 40, 40});
    const QUuid b = rectangle({300, 100, 40, 40});
    canvas.duplicateSelection();  // nothing selected
    EXPECT_EQ(canvas.undoStack().pastCount(), 2);

    select({a, b});
    const int changes = documentChanges;
    canvas.duplicateSelection();
    canvas.duplicateSelection();
    EXPECT_EQ(documentChanges, changes);  // the menu reports it, not the command
    ASSERT_EQ(canvas.document().elements.size(), 6);
    EXPECT_EQ(canvas.undoStack().pastCount(), 4);
    EXPECT_EQ(topLeft(canvas.document().elements[4].id), QPointF(132, 132));
    EXPECT_EQ(topLeft(canvas.document().elements[5].id), QPointF(332, 132));
    EXPECT_EQ(canvas.selection().primary(), canvas.document().elements[5].id);  // the primary's copy

    canvas.deleteSelection();
    EXPECT_EQ(canvas.document().elements.size(), 4);
    EXPECT_FALSE(canvas.hasSelection());
    EXPECT_EQ(documentChanges, changes + 1);

    canvas.selectAllElements();
    EXPECT_EQ(canvas.selection().primary(), canvas.document().elements.last().id);
    EXPECT_EQ(canvas.selection().co().size(), 3);
    canvas.commands().clear();
    EXPECT_TRUE(canvas.document().elements.isEmpty());
    EXPECT_FALSE(canvas.hasSelection());
    canvas.selectAllElements();
    EXPECT_FALSE(canvas.hasSelection());
    const qsizetype steps = canvas.undoStack().pastCount();
    canvas.commands().clear();  // nothing left: no step
    EXPECT_EQ(canvas.undoStack().pastCount(), steps);
}

TEST_F(LiveCommandTest, UndoPromotesASurvivingCoSelection)
{
    const QUuid a = rectangle({100, 100, 40, 40});
    const QUuid b = rectangle({300, 100, 40, 40});
    select({a, b});
    ASSERT_EQ(canvas.selection().primary(), b);
    canvas.undo();  // takes b away
    EXPECT_EQ(canvas.selection().primary(), a);
    EXPECT_TRUE(canvas.selection().co().isEmpty());

    // Nothing to undo: nothing happens, no callback.
    LiveCanvasLogic fresh(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared());
    int calls = 0;
    fresh.setOnDocumentChange([&] { ++calls; });
    fresh.undo();
    fresh.redo();
    EXPECT_EQ(calls, 0);
}

TEST_F(LiveCommandTest, NudgesCloserThanHalfASecondAreOneStep)
{
    const QUuid a = rectangle({100, 100, 40, 40});
    select({a});
    for (const double gap : {0.4, 0.6}) {
        const qsizetype steps = canvas.undoStack().pastCount();
        canvas.nudgeSelection(1, 0);
        clock.advance(gap);
        canvas.nudgeSelection(0, -10);
        clock.advance(0.5);
        EXPECT_EQ(canvas.undoStack().pastCount(), steps + (gap < 0.5 ? 1 : 2)) << gap;
    }
    EXPECT_EQ(topLeft(a), QPointF(102, 80));
    // Undo right after a run takes back the whole run.
    canvas.nudgeSelection(5, 5);
    canvas.nudgeSelection(5, 5);
    canvas.undo();
    EXPECT_EQ(topLeft(a), QPointF(102, 80));
}

TEST_F(LiveCommandTest, AStepRecordedDuringAnOpenRunComesAfterTheRun)
{
    const QUuid a = rectangle({100, 100, 40, 40});
    select({a});
    canvas.nudgeSelection(10, 0);
    canvas.duplicateSelection();  // within the run's half second
    canvas.nudgeSelection(0, 10);
    canvas.deleteSelection();
    ASSERT_EQ(canvas.document().elements.size(), 1);
    // Each undo takes back the latest change only, in the order they were made.
    canvas.undo();
    EXPECT_EQ(canvas.document().elements.size(), 2);
    EXPECT_EQ(topLeft(canvas.document().elements[1].id), QPointF(126, 126));
    canvas.undo();
    EXPECT_EQ(topLeft(canvas.document().elements[1].id), QPointF(126, 116));
    canvas.undo();
    EXPECT_EQ(canvas.document().elements.size(), 1);
    EXPECT_EQ(topLeft(a), QPointF(110, 100));
    canvas.undo();
    EXPECT_EQ(topLeft(a), QPointF(100, 100));
}

TEST_F(LiveCommandTest, CopiesPasteSixteenFurtherEachTime)
{
    const QUuid a = rectangle({100, 100, 40, 40});
    EXPECT_FALSE(canvas.copySelection(7));  // nothing selected
    EXPECT_TRUE(Clipboard::elements().isEmpty());
    select({a});
    EXPECT_TRUE(canvas.copySelection(7));
    EXPECT_EQ(Clipboard::copiedAtChangeCount(), 7);
    for (const double offset : {16.0, 32.0, 48.0}) {
        ASSERT_TRUE(canvas.commands().pasteElements());
        const AnnotationElement& pasted = canvas.document().elements.last();
        EXPECT_EQ(topLeft(pasted.id), QPointF(100 + offset, 100 + offset));
        EXPECT_EQ(canvas.selection().primary(), pasted.id);
    }
    EXPECT_EQ(canvas.undoStack().pastCount(), 4);

    // Cut copies and deletes; an open field or drawing off refuses a paste.
    EXPECT_TRUE(canvas.cutSelection(8));
    EXPECT_EQ(canvas.document().elements.size(), 3);
    canvas.tool = LiveAnnotationTool::text;
    canvas.press({600, 500}, 1, {});
    canvas.release();
    EXPECT_FALSE(canvas.commands().pasteElements());
    canvas.cancelTextEditing();
    canvas.drawingEnabled = false;
    EXPECT_FALSE(canvas.commands().pasteElements());
    EXPECT_EQ(canvas.document().elements.size(), 3);
}

TEST_F(LiveCommandTest, PicturesLandAtTheirPointSizeWithinHalfTheCanvas)
{
    const auto image = [](double w, double h) {
        AnnotationImage picture;
        picture.id = QUuid::createUuid();
        picture.pixelWidth = w;
        picture.pixelHeight = h;
        return picture;
    };
    struct Case {
        double w, h;
        std::optional<QPointF> anchor;
        QRectF rect;
    };
    const Case cases[] = {
        {1600, 1200, std::nullopt, {200, 150, 400, 300}},
        {100, 50, std::nullopt, {375, 288, 50, 25}},
        {800, 600, QPointF(10, 10), {0, 0, 400, 300}},
        {800, 600, QPointF(790, 590), {400, 300, 400, 300}},
        {0, 50, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        canvas.tool = LiveAnnotationTool::text;
        canvas.press({50, 50}, 1, {});  // an open field is closed first
        canvas.release();
        const QUuid id = canvas.commands().insertImage(image(c.w, c.h), c.anchor, 2);
        EXPECT_FALSE(canvas.isEditingText());
        EXPECT_EQ(canvas.element(id)->geometry.asRect()->rect, c.rect) << c.w << "x" << c.h;
        EXPECT_EQ(canvas.selection().primary(), id);
    }
}
