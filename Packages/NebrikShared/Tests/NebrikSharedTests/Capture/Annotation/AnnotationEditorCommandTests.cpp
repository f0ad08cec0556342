// The editor's one-shot element commands and the in-process element clipboard:
// delete, nudge, select all, undo and redo, duplicate, copy, cut and paste.
#include "AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"

#include "NebrikAnnotation/UndoStack.h"

namespace AnnotationEditorTest {
namespace {

namespace Clipboard = NebrikShared::AnnotationElementClipboard;

class CommandTest : public EditorTest {
protected:
    CommandTest() { Clipboard::resetForTesting(); }
    ~CommandTest() override { Clipboard::resetForTesting(); }

    QList<QUuid> order() const
    {
        QList<QUuid> ids;
        for (const AnnotationElement& e : elements())
            ids.append(e.id);
        return ids;
    }
    qsizetype steps() const { return editor->history().stack().pastCount(); }
};

AnnotationStyle callout(QPointF tip, QList<QPointF> bends = {})
{
    AnnotationStyle style;
    style.leaderTip = tip;
    if (!bends.isEmpty())
        style.midPoints = bends;
    return style;
}

AnnotationStyle bent(QList<QPointF> bends)
{
    AnnotationStyle style;
    style.midPoints = std::move(bends);
    return style;
}

TEST_F(CommandTest, DeleteRemovesTheWholeSelectionInOneStepAndIgnoresStaleIds)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const AnnotationElement b = arrow({0, 0}, {100, 100});
    const AnnotationElement c = box(AnnotationKindCase::ellipse, {200, 200, 50, 50});
    const AnnotationElement d = badge("1", {300, 300});
    AnnotationEditorController& e = open({a, b, c, d});

    // Ids that name no element: nothing changes, nothing is called.
    e.selection().setPrimary(QUuid::createUuid());
    e.selection().setCoSelected({QUuid::createUuid()});
    changes = 0;
    e.elementCommands().deleteSelected();
    EXPECT_EQ(order(), (QList<QUuid>{a.id, b.id, c.id, d.id}));
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(e.selection().primary().has_value());
    EXPECT_EQ(e.selection().coSelected().size(), 1);

    e.selection().setPrimary(c.id);
    e.selection().setCoSelected({a.id, d.id});
    e.elementCommands().deleteSelected();
    EXPECT_EQ(order(), (QList<QUuid>{b.id}));
    EXPECT_EQ(steps(), 1);
    EXPECT_FALSE(e.selection().primary());
    EXPECT_TRUE(e.selection().coSelected().isEmpty());
    EXPECT_EQ(changes, 1);

    e.elementCommands().performUndo();
    EXPECT_EQ(order(), (QList<QUuid>{a.id, b.id, c.id, d.id})) << "back in their stacking places";
    EXPECT_TRUE(e.history().canRedo());
}

TEST_F(CommandTest, ARunOfNudgesIsOneStepRecordedAfterTheLast)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    AnnotationEditorController& e = open({a});
    e.selection().setPrimary(a.id);
    for (int i = 0; i < 5; ++i) {
        e.adjustments().nudgeSelected(0, -10);
        scheduler.advance(0.2);
    }
    EXPECT_EQ(at(a.id).geometry, Geometry::rect({10, -40, 50, 50}));
    scheduler.advance(0.39);  // 0.59 s after the last press
    EXPECT_EQ(steps(), 0);
    scheduler.advance(0.02);
    EXPECT_EQ(steps(), 1);
    e.elementCommands().performUndo();
    EXPECT_EQ(at(a.id).geometry, a.geometry);
    EXPECT_FALSE(e.history().canUndo());
}

TEST_F(CommandTest, UndoClosesAPendingRunOfNudgesFirst)
{
    // Without closing the run, the undo would take the step before the nudges
    // and the timer would then record the nudged state over the redo history.
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    AnnotationEditorController& e = open({a});
    e.selection().setPrimary(a.id);
    e.elementCommands().deleteSelected();
    e.elementCommands().performUndo();
    e.selection().setPrimary(a.id);
    e.adjustments().nudgeSelected(5, 0);
    e.elementCommands().performUndo();
    EXPECT_EQ(at(a.id).geometry, a.geometry) << "the nudge is what goes";
    scheduler.advance(1);
    EXPECT_TRUE(e.history().canRedo());
    e.elementCommands().performRedo();
    EXPECT_EQ(at(a.id).geometry, Geometry::rect({15, 10, 50, 50}));
}

TEST_F(CommandTest, NudgesMoveEachKindAsItsShapeAsks)
{
    const AnnotationElement mark = watermark("w");
    const AnnotationElement line = arrow({100, 100}, {200, 100}, bent({{150, 150}, {160, 170}}));
    const AnnotationElement note =
        make(AnnotationKind::text("note"), Geometry::point({300, 300}), callout({500, 500}, {{400, 420}}));
    AnnotationEditorController& e = open({mark, line, note});
    e.selection().setPrimary(line.id);
    e.selection().setCoSelected({mark.id, note.id});
    e.adjustments().nudgeSelected(10, -10);
    // The watermark's pattern moves, never its rectangle.
    EXPECT_EQ(at(mark.id).geometry, mark.geometry);
    EXPECT_EQ(at(mark.id).style.watermarkOffset, QSizeF(10, -10));
    // The line takes its bend points along.
    EXPECT_EQ(at(line.id).geometry, Geometry::segment({110, 90}, {210, 90}));
    EXPECT_EQ(at(line.id).style.midPoints, (QList<QPointF>{{160, 140}, {170, 160}}));
    // The callout's body moves; its tip and the leader's bends stay on the target.
    EXPECT_EQ(at(note.id).geometry, Geometry::point({310, 290}));
    EXPECT_EQ(at(note.id).style.leaderTip, QPointF(500, 500));
    EXPECT_EQ(at(note.id).style.midPoints, (QList<QPointF>{{400, 420}}));

    // The pattern's centre stops at the image's edge: half of 1000 × 800.
    for (int i = 0; i < 100; ++i)
        e.adjustments().nudgeSelected(-10, 10);
    EXPECT_EQ(at(mark.id).style.watermarkOffset, QSizeF(-500, 400));
}

TEST_F(CommandTest, SelectAllMakesTheTopmostPrimaryAndShowsItsStyle)
{
    AnnotationEditorController& empty = open();
    changes = 0;
    empty.elementCommands().selectAll();
    EXPECT_FALSE(empty.selection().primary());
    EXPECT_EQ(changes, 0);

    AnnotationStyle blue;
    blue.strokeColor = RGBAColor::blueColor();
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const AnnotationElement b = box(AnnotationKindCase::ellipse, {10, 10, 50, 50}, blue);
    AnnotationEditorController& e = open({a, b});
    e.elementCommands().selectAll();
    EXPECT_EQ(e.selection().primary(), b.id);
    EXPECT_EQ(e.selection().coSelected(), QList<QUuid>{a.id});
    EXPECT_EQ(e.style().strokeColor(), RGBAColor::blueColor());
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(CommandTest, UndoAndRedoMoveOneStepAndClearOnlyThePrimary)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const AnnotationElement b = box(AnnotationKindCase::ellipse, {100, 10, 50, 50});
    AnnotationEditorController& e = open({a, b});
    changes = 0;
    e.elementCommands().performUndo();
    e.elementCommands().performRedo();
    EXPECT_EQ(changes, 0) << "nothing to undo or redo";

    e.selection().setPrimary(a.id);
    e.elementCommands().duplicateSelected();
    const QUuid copy = *e.selection().primary();
    e.selection().setCoSelected({b.id});
    changes = 0;
    e.elementCommands().performUndo();
    EXPECT_EQ(elements().size(), 2);
    EXPECT_FALSE(e.selection().primary());
    EXPECT_EQ(e.selection().coSelected(), QList<QUuid>{b.id});
    EXPECT_FALSE(e.history().canUndo());
    EXPECT_TRUE(e.history().canRedo());
    EXPECT_EQ(changes, 1);
    e.elementCommands().performRedo();
    EXPECT_EQ(elements().size(), 3);
    EXPECT_EQ(elements().last().id, copy);
    EXPECT_TRUE(e.history().canUndo());
    EXPECT_FALSE(e.history().canRedo());
}

TEST_F(CommandTest, UndoCommitsAPendingColourRunFirst)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    AnnotationEditorController& e = open({a});
    e.selection().setPrimary(a.id);
    e.adjustments().nudgeSelected(5, 0);
    scheduler.advance(1);
    ASSERT_EQ(steps(), 1);
    e.styleCommands().setStrokeColorLive(RGBAColor::blueColor());
    e.styleCommands().setStrokeColorLive(RGBAColor::greenColor());
    e.elementCommands().performUndo();  // before the colour run's 0.4 s are up
    EXPECT_EQ(at(a.id).style.strokeColor, a.style.strokeColor);
    EXPECT_EQ(at(a.id).geometry, Geometry::rect({15, 10, 50, 50})) << "the nudge stays";
    scheduler.advance(1);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(e.history().stack().futureCount(), 1);
}

TEST_F(CommandTest, DuplicateAndCopyTakeOnlyThePrimary)
{
    const AnnotationElement note =
        make(AnnotationKind::text("note"), Geometry::point({300, 300}), callout({500, 500}, {{400, 420}}));
    const AnnotationElement line = arrow({100, 100}, {200, 100}, bent({{150, 150}}));
    AnnotationEditorController& e = open({note, line});

    // Only co-selected: nothing to duplicate, nothing to copy.
    e.selection().setCoSelected({note.id, line.id});
    changes = 0;
    e.elementCommands().duplicateSelected();
    EXPECT_FALSE(e.elementCommands().copySelected(1));
    EXPECT_EQ(elements().size(), 2);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Clipboard::elements().isEmpty());

    e.selection().setPrimary(note.id);
    e.selection().setCoSelected({line.id});
    e.elementCommands().duplicateSelected();
    ASSERT_EQ(elements().size(), 3);
    const AnnotationElement copy = elements().last();
    EXPECT_NE(copy.id, note.id);
    EXPECT_EQ(e.selection().primary(), copy.id);
    EXPECT_EQ(e.selection().coSelected(), QList<QUuid>{line.id});
    // The whole callout moves: body, tip and the leader's bends.
    EXPECT_EQ(copy.geometry, Geometry::point({316, 316}));
    EXPECT_EQ(copy.style.leaderTip, QPointF(516, 516));
    EXPECT_EQ(copy.style.midPoints, (QList<QPointF>{{416, 436}}));
    EXPECT_EQ(steps(), 1);

    e.selection().setPrimary(line.id);
    e.selection().setCoSelected({note.id});
    EXPECT_TRUE(e.elementCommands().copySelected(7));
    EXPECT_EQ(Clipboard::elements().size(), 1);
    EXPECT_EQ(Clipboard::elements().first(), line);
    EXPECT_EQ(Clipboard::copiedAtChangeCount(), 7);
    e.elementCommands().duplicateSelected();
    EXPECT_EQ(elements().last().style.midPoints, (QList<QPointF>{{166, 166}})) << "the bend goes with the copy";
}

TEST_F(CommandTest, CutRemovesExactlyWhatItCopied)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const AnnotationElement b = box(AnnotationKindCase::ellipse, {100, 10, 50, 50});
    const AnnotationElement c = arrow({0, 0}, {100, 100});
    AnnotationEditorController& e = open({a, b, c});
    EXPECT_FALSE(e.elementCommands().cutSelected(3));
    EXPECT_EQ(steps(), 0);

    e.selection().setPrimary(b.id);
    e.selection().setCoSelected({a.id, c.id});
    EXPECT_TRUE(e.elementCommands().cutSelected(3));
    EXPECT_EQ(order(), (QList<QUuid>{a.id, c.id})) << "the co-selected elements stay";
    EXPECT_EQ(Clipboard::elements(), QList<AnnotationElement>{b});
    EXPECT_FALSE(e.selection().primary());
    EXPECT_TRUE(e.selection().coSelected().isEmpty());
    EXPECT_EQ(steps(), 1);
    EXPECT_TRUE(e.elementCommands().pasteElement());
    EXPECT_EQ(elements().last().geometry, Geometry::rect({116, 26, 50, 50}));
}

TEST_F(CommandTest, PastesFanOutAndEachIsOneStep)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const AnnotationElement line = arrow({100, 100}, {200, 100}, bent({{150, 150}}));
    AnnotationEditorController& e = open({a, line});
    changes = 0;
    EXPECT_FALSE(e.elementCommands().pasteElement()) << "nothing held";
    EXPECT_EQ(changes, 0);

    e.selection().setPrimary(a.id);
    e.elementCommands().copySelected(1);
    const QList<QRectF> expected{{26, 26, 50, 50}, {42, 42, 50, 50}, {58, 58, 50, 50}};
    QList<QUuid> seen{a.id};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(e.elementCommands().pasteElement());
        const AnnotationElement pasted = elements().last();
        EXPECT_EQ(pasted.geometry, Geometry::rect(expected.at(i)));
        EXPECT_FALSE(seen.contains(pasted.id));
        seen.append(pasted.id);
        EXPECT_EQ(e.selection().primary(), pasted.id);
        EXPECT_EQ(steps(), i + 1);
    }
    // A new copy starts again from its own place, bend points included.
    e.selection().setPrimary(line.id);
    e.elementCommands().copySelected(1);
    e.elementCommands().pasteElement();
    EXPECT_EQ(elements().last().geometry, Geometry::segment({116, 116}, {216, 116}));
    EXPECT_EQ(elements().last().style.midPoints, (QList<QPointF>{{166, 166}}));
}

TEST_F(CommandTest, PastedAndDuplicatedEffectsLandAboveTheEffectsOnly)
{
    const AnnotationElement blur = box(AnnotationKindCase::blur, {0, 0, 100, 100});
    const AnnotationElement mosaic = box(AnnotationKindCase::mosaic, {200, 0, 100, 100});
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    AnnotationEditorController& e = open({blur, mosaic, rect});
    e.selection().setPrimary(blur.id);
    e.elementCommands().copySelected(1);
    e.elementCommands().pasteElement();
    EXPECT_EQ(elements().at(2).kind, blur.kind);
    EXPECT_EQ(elements().last().id, rect.id);
    e.selection().setPrimary(mosaic.id);
    e.elementCommands().duplicateSelected();
    EXPECT_EQ(elements().at(3).id, *e.selection().primary());
    EXPECT_EQ(elements().last().id, rect.id);
}

TEST_F(CommandTest, ACopyIsPastedIntoAnotherEditorOfTheRun)
{
    const AnnotationElement note = make(AnnotationKind::text("note"), Geometry::point({300, 300}), callout({500, 500}));
    AnnotationEditorController& first = open({note});
    first.selection().setPrimary(note.id);
    first.elementCommands().copySelected(4);
    // An empty copy leaves the earlier one and its count.
    Clipboard::copy({}, 9);
    EXPECT_EQ(Clipboard::copiedAtChangeCount(), 4);

    AnnotationEditorController& second = open();
    EXPECT_TRUE(second.elementCommands().pasteElement());
    const AnnotationElement pasted = elements().last();
    EXPECT_EQ(pasted.geometry, Geometry::point({316, 316}));
    EXPECT_EQ(*pasted.style.leaderTip - pasted.geometry.asPoint()->point, QPointF(200, 200))
        << "the leader keeps its place relative to its text";
    EXPECT_EQ(Clipboard::copiedAtChangeCount(), 4) << "a paste keeps the witness";
}

TEST_F(CommandTest, LayerChangesGoThroughTheLayerCommands)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const AnnotationElement b = box(AnnotationKindCase::ellipse, {100, 10, 50, 50});
    const AnnotationElement c = arrow({0, 0}, {100, 100});
    AnnotationEditorController& e = open({a, b, c});
    e.selection().setPrimary(a.id);
    e.elementCommands().changeSelectionLayer(true, false);
    EXPECT_EQ(order(), (QList<QUuid>{b.id, a.id, c.id}));
    e.elementCommands().changeSelectionLayer(true, true);
    EXPECT_EQ(order(), (QList<QUuid>{b.id, c.id, a.id}));
    e.elementCommands().changeSelectionLayer(false, true);
    EXPECT_EQ(order(), (QList<QUuid>{a.id, b.id, c.id}));
    EXPECT_EQ(steps(), 3);
}

}  // namespace
}  // namespace AnnotationEditorTest
