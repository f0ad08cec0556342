// Pointer gestures: what a press starts, how drags move and draw, and what the
// release keeps and records.
#include "AnnotationEditorFixture.h"

#include "NebrikAnnotation/HandleLayout.h"

#include <cmath>

namespace AnnotationEditorTest {
namespace {

class PointerTest : public EditorTest {};

QPointF from(const AnnotationElement& e)
{
    return e.geometry.asSegment()->from;
}

TEST_F(PointerTest, APlainPressOnAnotherToolsElementSelectsItAndMovesIt)
{
    const AnnotationElement a = arrow({100, 100}, {300, 100});
    AnnotationEditorController& e = open({a});
    e.setTool(AnnotationTool::rectangle);
    changes = 0;
    e.pointerDown({200, 100}, false, false, false);
    EXPECT_EQ(e.tool(), AnnotationTool::arrow);
    EXPECT_EQ(e.selection().primary(), a.id);
    EXPECT_EQ(elements().size(), 1) << "no rectangle is drawn";
    EXPECT_EQ(changes, 1);
    e.pointerDragged({210, 130}, false, false);
    e.pointerUp();
    EXPECT_EQ(from(at(a.id)), QPointF(110, 130));
    EXPECT_TRUE(e.history().canUndo());
}

TEST_F(PointerTest, CommandPressesAddAndRemoveKeepingAPrimary)
{
    const AnnotationElement a = arrow({100, 100}, {300, 100}), b = arrow({100, 200}, {300, 200}),
                            c = arrow({100, 300}, {300, 300});
    struct Case {
        const char* name;
        QPointF press;
        std::optional<QUuid> primary;
        QList<QUuid> co;
        bool moves;
    };
    const Case cases[] = {
        {"on the primary: the co-selected one becomes primary", {200, 100}, b.id, {}, false},
        {"on a co-selected one: it leaves", {200, 200}, a.id, {}, false},
        {"on an unselected one: it joins as primary", {200, 300}, c.id, {b.id, a.id}, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        AnnotationEditorController& e = open({a, b, c});
        e.selection().setPrimary(a.id);
        e.selection().setCoSelected({b.id});
        e.pointerDown(t.press, false, false, true);
        EXPECT_EQ(e.selection().primary(), t.primary);
        EXPECT_EQ(e.selection().coSelected(), t.co);
        e.pointerDragged(t.press + QPointF(5, 0), false, false);
        e.pointerUp();
        EXPECT_EQ(from(at(a.id)).x(), t.moves ? 105 : 100);
        EXPECT_EQ(from(at(c.id)).x(), t.moves ? 105 : 100);
    }

    // A plain press on a co-selected element keeps the whole selection and moves it.
    AnnotationEditorController& e = open({a, b, c});
    e.selection().setPrimary(a.id);
    e.selection().setCoSelected({b.id});
    drag({200, 200}, {{200, 210}});
    EXPECT_EQ(e.selection().primary(), b.id);
    EXPECT_EQ(e.selection().coSelected(), QList<QUuid>{a.id});
    EXPECT_EQ(from(at(a.id)).y(), 110);
    EXPECT_EQ(from(at(b.id)).y(), 210);
}

TEST_F(PointerTest, ACommandPressOnAMagnifierPansItsContent)
{
    AnnotationStyle zoom2;
    zoom2.magnifierZoom = 2;
    const AnnotationElement lens = box(AnnotationKindCase::magnifier, QRectF(50, 50, 100, 100), zoom2);
    const AnnotationElement other = arrow({300, 300}, {400, 300});
    AnnotationEditorController& e = open({lens, other});
    e.selection().setPrimary(other.id);
    e.pointerDown({100, 100}, false, false, true);
    EXPECT_EQ(e.selection().primary(), lens.id);
    EXPECT_TRUE(e.selection().coSelected().isEmpty());
    e.pointerDragged({110, 100}, false, false);
    e.pointerDragged({120, 100}, false, false);
    e.pointerUp();
    EXPECT_EQ(at(lens.id).geometry, lens.geometry) << "no move";
    EXPECT_EQ(at(lens.id).style.magnifierOffset, QSizeF(-10, 0));
    EXPECT_TRUE(e.history().canUndo());
}

TEST_F(PointerTest, ACommandPressOnEmptySpaceStartsAMarqueeWithEveryTool)
{
    const AnnotationElement a = arrow({100, 100}, {300, 100});
    for (AnnotationTool tool : Platform::allCases<AnnotationTool>()) {
        SCOPED_TRACE(Platform::toRaw(tool).toStdString());
        AnnotationEditorController& e = open({a});
        e.setTool(tool);
        e.selection().setPrimary(a.id);
        const qsizetype count = elements().size();
        e.pointerDown({600, 600}, false, false, true);
        EXPECT_TRUE(e.gesture().marqueeStart.has_value());
        EXPECT_EQ(e.selection().primary(), a.id);
        EXPECT_EQ(elements().size(), count) << "nothing drafted";
        e.pointerDragged({650, 650}, false, false);
        EXPECT_EQ(e.gesture().marqueeRect, QRectF(600, 600, 50, 50));
        e.pointerUp();
        EXPECT_FALSE(e.gesture().marqueeStart.has_value());
        EXPECT_FALSE(e.gesture().marqueeRect.has_value());
        EXPECT_EQ(e.selection().primary(), a.id);
    }
    // With the crop tool nothing is hit, so a Command press on an element marquees too.
    AnnotationEditorController& e = open({a});
    e.setTool(AnnotationTool::crop);
    e.pointerDown({200, 100}, false, false, true);
    EXPECT_TRUE(e.gesture().marqueeStart.has_value());
}

TEST_F(PointerTest, AWatermarkPatternIsDraggedOnlyWhenItIsSelectedAlone)
{
    // A watermark is hit on its middle tile, at the image centre.
    const AnnotationElement mark = watermark("draft"), a = arrow({100, 100}, {300, 100});
    AnnotationEditorController& e = open({mark, a});
    e.setTool(AnnotationTool::select);
    e.pointerDown({500, 400}, false, false, false);
    EXPECT_TRUE(e.gesture().watermarkMove.has_value());
    e.pointerDragged({530, 380}, false, false);
    EXPECT_EQ(at(mark.id).style.watermarkOffset, QSizeF(30, -20));
    e.pointerDragged({5000, -5000}, false, false);
    EXPECT_EQ(at(mark.id).style.watermarkOffset, QSizeF(500, -400)) << "clamped to half the image";
    EXPECT_EQ(at(mark.id).geometry, mark.geometry);
    e.pointerUp();
    EXPECT_FALSE(e.gesture().watermarkMove.has_value());
    EXPECT_TRUE(e.history().canUndo());

    // With the arrow co-selected, the arrow moves and the watermark stays.
    AnnotationEditorController& f = open({mark, a});
    f.setTool(AnnotationTool::select);
    f.selection().setPrimary(a.id);
    f.pointerDown({500, 400}, false, false, true);  // adds the watermark
    f.pointerUp();
    EXPECT_EQ(f.selection().primary(), mark.id);
    EXPECT_EQ(f.selection().coSelected(), QList<QUuid>{a.id});
    f.pointerDown({500, 400}, false, false, false);
    EXPECT_FALSE(f.gesture().watermarkMove.has_value());
    f.pointerDragged({510, 400}, false, false);
    f.pointerUp();
    EXPECT_EQ(from(at(a.id)), QPointF(110, 100));
    EXPECT_EQ(at(mark.id), mark);
}

TEST_F(PointerTest, AStepBadgeIsLabelledPlacedOnTopAndSelectedAtOnce)
{
    const AnnotationElement one = badge("1", {50, 50}), two = badge("2", {90, 50});
    const AnnotationElement blur = box(AnnotationKindCase::blur, QRectF(400, 400, 50, 50));
    AnnotationEditorController& e = open({one, two, blur});
    e.setTool(AnnotationTool::stepBadge);
    e.pointerDown({700, 700}, false, false, false);
    ASSERT_EQ(elements().size(), 4);
    const AnnotationElement& placed = elements().last();
    EXPECT_EQ(*placed.kind.string(), "3");
    EXPECT_EQ(e.selection().primary(), placed.id);
    EXPECT_EQ(placed.style.fontSize, 32);
    e.pointerUp();
    EXPECT_EQ(e.selection().primary(), placed.id);
    EXPECT_TRUE(e.history().canUndo());
}

TEST_F(PointerTest, EffectsAreDraftedAboveTheTopmostBackdropElement)
{
    const AnnotationElement mosaic = box(AnnotationKindCase::mosaic, QRectF(0, 0, 50, 50));
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(100, 0, 50, 50));
    struct Case {
        const char* name;
        QList<AnnotationElement> document;
        AnnotationTool tool;
        qsizetype index;
    };
    const Case cases[] = {
        {"mosaic over [mosaic, rectangle]", {mosaic, rect}, AnnotationTool::mosaic, 1},
        {"blur over [rectangle]", {rect}, AnnotationTool::blur, 0},
        {"magnifier into nothing", {}, AnnotationTool::magnifier, 0},
        {"spotlight on top", {mosaic, rect}, AnnotationTool::spotlight, 2},
        {"arrow on top", {rect, mosaic}, AnnotationTool::arrow, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open(c.document);
        e.setTool(c.tool);
        e.pointerDown({500, 500}, false, false, false);
        ASSERT_TRUE(e.gesture().draftID.has_value());
        EXPECT_EQ(elements().at(c.index).id, *e.gesture().draftID);
        EXPECT_FALSE(e.selection().primary().has_value()) << "selected only on release";
    }
}

TEST_F(PointerTest, ShiftLocksAMoveToOneAxis)
{
    struct Step {
        QPointF to;
        bool shift;
        QPointF moved;  // the arrow's start after the step, from (100, 100)
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    const Case cases[] = {
        {"3, 1 locks horizontally", {{{103, 101}, true, {103, 100}}, {{104, 130}, true, {104, 100}}}},
        {"0.4 moves freely", {{{100.4, 100.4}, true, {100.4, 100.4}}, {{101, 110}, true, {100, 110}}}},
        {"a tie locks horizontally", {{{102, 102}, true, {102, 100}}}},
        {"released Shift chooses anew",
         {{{103, 101}, true, {103, 100}}, {{103, 120}, false, {103, 120}}, {{110, 140}, true, {100, 140}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnnotationElement a = arrow({100, 100}, {300, 100});
        AnnotationEditorController& e = open({a});
        e.pointerDown({100, 100}, true, false, false);
        for (const Step& step : c.steps) {
            e.pointerDragged(step.to, step.shift, false);
            EXPECT_EQ(from(at(a.id)), step.moved) << step.to.x() << ", " << step.to.y();
        }
        e.pointerUp();
    }
}

TEST_F(PointerTest, TheReleaseDropsDegenerateDraftsAndSelectsTheRest)
{
    struct Case {
        const char* name;
        AnnotationTool tool;
        QList<QPointF> drag;  // press first
        bool kept;
    };
    const Case cases[] = {
        {"a 2.9 px arrow", AnnotationTool::arrow, {{100, 100}, {102.9, 100}}, false},
        {"a 3 px arrow", AnnotationTool::arrow, {{100, 100}, {103, 100}}, true},
        {"a 50 x 2 rectangle", AnnotationTool::rectangle, {{100, 100}, {150, 102}}, false},
        {"a 50 x 3 rectangle", AnnotationTool::rectangle, {{100, 100}, {150, 103}}, true},
        {"a freehand click", AnnotationTool::freehand, {{100, 100}}, false},
        {"a freehand click dragged back to its start", AnnotationTool::freehand, {{100, 100}, {100, 100}}, false},
        {"a short freehand stroke", AnnotationTool::freehand, {{100, 100}, {101, 100}}, true},
        {"a magnifier click", AnnotationTool::magnifier, {{100, 100}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open();
        e.setTool(c.tool);
        e.pointerDown(c.drag.first(), false, false, false);
        for (qsizetype i = 1; i < c.drag.size(); ++i)
            e.pointerDragged(c.drag.at(i), false, false);
        e.pointerUp();
        EXPECT_EQ(elements().size(), c.kept ? 1 : 0);
        EXPECT_EQ(e.history().canUndo(), c.kept);
        if (c.kept) {
            EXPECT_EQ(e.selection().primary(), elements().first().id);
        }
        EXPECT_FALSE(e.gesture().draftID.has_value());
    }
}

TEST_F(PointerTest, FreehandStrokesAreThinnedAndHighlighterStrokesAreNot)
{
    for (AnnotationTool tool : {AnnotationTool::freehand, AnnotationTool::highlighter}) {
        SCOPED_TRACE(Platform::toRaw(tool).toStdString());
        AnnotationEditorController& e = open();
        e.setTool(tool);
        e.pointerDown({100, 100}, false, false, false);
        for (int x = 110; x <= 300; x += 10)
            e.pointerDragged({double(x), 100 + (x % 20 == 0 ? 0.5 : 0)}, false, false);
        e.pointerUp();
        const QList<QPointF>& points = elements().first().geometry.asPath()->points;
        if (tool == AnnotationTool::freehand)
            EXPECT_EQ(points, (QList<QPointF>{{100, 100}, {300, 100.5}}));
        else
            EXPECT_EQ(points.size(), 22);
    }

    // Shift draws a straight stroke of two points.
    AnnotationEditorController& e = open();
    e.setTool(AnnotationTool::freehand);
    e.pointerDown({100, 100}, true, false, false);
    for (double x : {120.0, 150.0, 200.0})
        e.pointerDragged({x, 101}, true, false);
    e.pointerUp();
    EXPECT_EQ(elements().first().geometry.asPath()->points.size(), 2);
}

TEST_F(PointerTest, GesturesThatEndWhereTheyBeganRecordNothing)
{
    // A crop under 4 px snaps back to the crop before it, with no undo step.
    AnnotationEditorController& e = open();
    AnnotationDocument cropped = e.document();
    cropped.cropRect = QRectF(10, 10, 500, 500);
    e.setDocument(cropped);
    e.setTool(AnnotationTool::crop);
    drag({100, 100}, {{103, 200}});
    EXPECT_EQ(e.document().cropRect, QRectF(10, 10, 500, 500));
    EXPECT_FALSE(e.history().canUndo());
    drag({100, 100}, {{200, 250}});
    EXPECT_EQ(e.document().cropRect, QRectF(100, 100, 100, 150));
    EXPECT_TRUE(e.history().canUndo());

    // A move back to its start.
    const AnnotationElement a = arrow({100, 100}, {300, 100});
    AnnotationEditorController& f = open({a});
    drag({200, 100}, {{260, 150}, {200, 100}});
    EXPECT_EQ(at(a.id), a);
    EXPECT_FALSE(f.history().canUndo());
    EXPECT_EQ(f.selection().primary(), a.id);
}

TEST_F(PointerTest, HandleDragsResizeRotateAndZoom)
{
    // A magnifier's corner keeps the lens round and centred without modifiers.
    const AnnotationElement lens = box(AnnotationKindCase::magnifier, QRectF(100, 100, 100, 100));
    AnnotationEditorController& e = open({lens});
    e.selection().setPrimary(lens.id);
    e.beginResize(Handle::box(RectHandle::bottomRight));
    e.updateResize({260, 230}, false, false);
    const QRectF resized = at(lens.id).geometry.asRect()->rect.normalized();
    EXPECT_EQ(resized.center(), QPointF(150, 150));
    EXPECT_EQ(resized.width(), resized.height());
    EXPECT_GT(resized.width(), 100);
    e.pointerUp();
    EXPECT_TRUE(e.history().canUndo());

    // Dragging a rectangle's top-left handle past its bottom-right corner.
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(100, 100, 100, 100));
    AnnotationEditorController& f = open({rect});
    f.selection().setPrimary(rect.id);
    f.beginResize(Handle::box(RectHandle::topLeft));
    EXPECT_EQ(f.updateResize({150, 150}, false, false), Handle::box(RectHandle::topLeft));
    EXPECT_EQ(f.updateResize({250, 260}, false, false), Handle::box(RectHandle::bottomRight));
    f.pointerUp();
    EXPECT_FALSE(f.updateResize({250, 260}, false, false).has_value()) << "no resize is active";

    // Rotating back to exactly 0 removes the rotation.
    f.beginRotation();
    f.updateRotation(30);
    EXPECT_EQ(at(rect.id).style.rotation, 30);
    f.updateRotation(0);
    EXPECT_FALSE(at(rect.id).style.rotation.has_value());
    f.pointerUp();
}

TEST_F(PointerTest, TheZoomDialRoundsAndClamps)
{
    const AnnotationElement lens = box(AnnotationKindCase::magnifier, QRectF(100, 100, 100, 100));
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(300, 100, 100, 100));
    struct Case {
        double dialled;
        double stored;
    };
    const Case cases[] = {{8.04, 8.0}, {0.7, 1.0}, {2.34, 2.3}, {100, 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialled);
        AnnotationEditorController& e = open({lens, rect});
        e.selection().setPrimary(lens.id);
        e.selection().setCoSelected({rect.id});
        e.beginStyleGesture();
        e.setLensZoom(c.dialled);
        e.endStyleGesture();
        EXPECT_EQ(e.style().magnifierZoom(), c.stored);
        EXPECT_EQ(at(lens.id).style.magnifierZoom, c.stored);
        EXPECT_FALSE(at(rect.id).style.magnifierZoom.has_value());
        EXPECT_TRUE(e.history().canUndo());
        EXPECT_EQ(AnnotationStyleStore::load(defaults).magnifierZoom, c.stored);
    }
    // The current zoom changes and saves nothing.
    AnnotationEditorController& e = open({lens});
    e.selection().setPrimary(lens.id);
    const auto stored = defaults.data(AnnotationStyleStore::defaultsKey);
    changes = 0;
    e.setLensZoom(e.style().magnifierZoom() + 0.02);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(defaults.data(AnnotationStyleStore::defaultsKey), stored);
    EXPECT_EQ(at(lens.id), lens);
}

TEST_F(PointerTest, ABendEasesTowardsItsTarget)
{
    // Drawn along an arc: the chord (100, 300)-(500, 300) passed 100 px off it.
    const auto drawBentArrow = [this] {
        AnnotationEditorController& e = open();
        e.pointerDown({100, 300}, false, false, false);
        e.pointerDragged({200, 400}, false, false);
        e.pointerDragged({500, 300}, false, false);
        return e.gesture().draftID.value();
    };
    const QUuid id = drawBentArrow();
    EXPECT_EQ(editor->gesture().curveTarget, 100);
    EXPECT_EQ(at(id).style.curvature, 0);
    const double expected[] = {22, 39.16, 52.5448};
    for (double value : expected) {
        scheduler.advance(1.0 / 60);
        EXPECT_NEAR(at(id).style.curvature, value, 1e-9);
    }
    int ticks = 3;
    while (editor->gesture().curveTick.isValid() && ticks < 100) {
        const double before = at(id).style.curvature;
        scheduler.advance(1.0 / 60);
        ++ticks;
        if (editor->gesture().curveTick.isValid()) {
            EXPECT_GE(100 - before, 0.5);
        }
    }
    EXPECT_EQ(at(id).style.curvature, 100) << "snaps once under 0.5";
    EXPECT_EQ(scheduler.pendingCount(), 0);
    editor->pointerUp();
    EXPECT_EQ(at(id).style.curvature, 100);

    // A release before it settles shows the target at once.
    const QUuid early = drawBentArrow();
    scheduler.advance(1.0 / 60);
    editor->pointerUp();
    EXPECT_EQ(at(early).style.curvature, 100);
    EXPECT_FALSE(editor->gesture().curveTick.isValid());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // A tick after the controller is gone does nothing.
    drawBentArrow();
    editor.reset();
    scheduler.advance(1);
}

TEST_F(PointerTest, DraggingATextOrBadgeDraftDrawsOutACallout)
{
    struct Case {
        const char* name;
        AnnotationTool tool;
        QPointF to;
        bool leader;
    };
    // A new text's frame reaches some 20 px beyond its body, which starts at the click.
    const Case cases[] = {
        {"text, inside its frame", AnnotationTool::text, {215, 215}, false},
        {"text, well outside", AnnotationTool::text, {400, 350}, true},
        {"badge, 3 px from its centre", AnnotationTool::stepBadge, {203, 200}, false},
        {"badge, 3.5 px from its centre", AnnotationTool::stepBadge, {203.5, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open();
        e.setTool(c.tool);
        if (c.tool == AnnotationTool::text)
            e.beginTextDraft({200, 200});
        else
            e.pointerDown({200, 200}, false, false, false);
        const QUuid id = e.gesture().draftID.value();
        e.pointerDragged(c.to, false, false);
        EXPECT_EQ(at(id).style.leaderTip.has_value(), c.leader);
        if (c.leader) {
            EXPECT_EQ(*at(id).style.leaderTip, c.to);
        }
    }
}

TEST_F(PointerTest, ATextDraftBecomesAnInlineEdit)
{
    AnnotationEditorController& e = open();
    EXPECT_FALSE(e.promoteTextDraftToEdit().has_value());
    e.setTool(AnnotationTool::text);
    e.beginTextDraft({200, 200});
    const auto edit = e.promoteTextDraftToEdit();
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(edit->text, QString());
    EXPECT_EQ(edit->anchor, QPointF(200, 200));
    EXPECT_EQ(edit->fontSize, 40);
    EXPECT_TRUE(e.inlineEdits().isEditingText());
    EXPECT_EQ(e.selection().primary(), e.inlineEdits().editingTextID());
    EXPECT_EQ(elements().size(), 1);
    EXPECT_FALSE(e.gesture().draftID.has_value());
}

}  // namespace
}  // namespace AnnotationEditorTest
