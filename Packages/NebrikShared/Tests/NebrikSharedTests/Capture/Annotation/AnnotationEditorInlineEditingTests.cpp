// Texts, badge labels and the watermark typed in place: what the begin
// operations answer, and what commit and cancel leave in the document and the
// undo history.
#include "AnnotationEditorFixture.h"

#include "NebrikAnnotation/ElementRotation.h"

namespace AnnotationEditorTest {
namespace {

class InlineEditingTest : public EditorTest {
protected:
    qsizetype steps() const { return editor->history().stack().pastCount(); }
    // A click with the text tool: the draft, then the field over it.
    void clickText(QPointF at)
    {
        editor->setTool(AnnotationTool::text);
        editor->beginTextDraft(at);
        ASSERT_TRUE(editor->promoteTextDraftToEdit());
    }
};

QString textOf(const AnnotationElement& e)
{
    return e.kind.string() ? *e.kind.string() : QString();
}

TEST_F(InlineEditingTest, ANewTextIsKeptOnlyWhenSomethingWasTyped)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const struct {
        const char* name;
        bool escape;
        QString typed;
        std::optional<QString> stored;
    } cases[] = {
        {"Escape", true, QStringLiteral("Hello"), std::nullopt},
        {"only spaces", false, QStringLiteral("   \n\t "), std::nullopt},
        {"a word in blanks", false, QStringLiteral(" word \n"), QStringLiteral("word")},
        {"inner breaks stay", false, QStringLiteral("two\nlines "), QStringLiteral("two\nlines")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open({a});
        const AnnotationSnapshot before = e.document().snapshot();
        clickText({100, 100});
        EXPECT_TRUE(e.inlineEdits().isEditingText());
        if (c.escape)
            e.inlineEdits().cancelTextEdit();
        else
            e.inlineEdits().finishTextEdit(c.typed);
        EXPECT_FALSE(e.inlineEdits().isEditingText());
        if (!c.stored) {
            EXPECT_EQ(e.document().snapshot(), before);
            EXPECT_EQ(steps(), 0);
            EXPECT_FALSE(e.selection().primary());
            continue;
        }
        ASSERT_EQ(elements().size(), 2);
        EXPECT_EQ(textOf(elements().last()), *c.stored);
        EXPECT_EQ(e.selection().primary(), elements().last().id);
        EXPECT_EQ(elements().last().geometry, Geometry::point({100, 100}));
        EXPECT_EQ(steps(), 1);
        e.elementCommands().performUndo();
        EXPECT_EQ(e.document().snapshot(), before);
    }
}

TEST_F(InlineEditingTest, EditingAnExistingText)
{
    AnnotationStyle big;
    big.fontSize = 30;
    const AnnotationElement note = make(AnnotationKind::text("old"), Geometry::point({50, 60}), big);
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    AnnotationEditorController& e = open({note, rect});
    EXPECT_FALSE(e.inlineEdits().beginTextEdit(rect.id)) << "not a text";
    EXPECT_FALSE(e.inlineEdits().beginTextEdit(QUuid::createUuid()));
    EXPECT_FALSE(e.inlineEdits().isEditingText());

    const std::optional<AnnotationEditorController::TextEdit> edit = e.inlineEdits().beginTextEdit(note.id);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text, "old");
    EXPECT_EQ(edit->anchor, QPointF(50, 60));
    EXPECT_EQ(edit->fontSize, 30);
    EXPECT_EQ(e.selection().primary(), note.id);

    // Unchanged text: no step.
    e.inlineEdits().finishTextEdit(QStringLiteral("old"));
    EXPECT_EQ(steps(), 0);

    // Emptied: deleted as one step that undo reverts.
    e.inlineEdits().beginTextEdit(note.id);
    e.inlineEdits().finishTextEdit(QStringLiteral("  "));
    EXPECT_FALSE(e.element(note.id));
    EXPECT_FALSE(e.selection().primary());
    EXPECT_EQ(steps(), 1);
    e.elementCommands().performUndo();
    ASSERT_TRUE(e.element(note.id));
    EXPECT_EQ(textOf(at(note.id)), "old");

    // Cancel puts the text back as it was; the selection stays on it.
    e.inlineEdits().beginTextEdit(note.id);
    e.inlineEdits().cancelTextEdit();
    EXPECT_EQ(textOf(at(note.id)), "old");
    EXPECT_EQ(e.selection().primary(), note.id);
}

TEST_F(InlineEditingTest, ATurnedTextKeepsItsTurnedCorner)
{
    AnnotationStyle turned;
    turned.rotation = 30;
    const AnnotationElement note = make(AnnotationKind::text("ab"), Geometry::point({200, 200}), turned);
    AnnotationEditorController& e = open({note});
    const QPointF corner = ElementRotation::toWorld(QPointF(200, 200), note);
    e.inlineEdits().beginTextEdit(note.id);
    e.inlineEdits().finishTextEdit(QStringLiteral("a much longer text"));
    const AnnotationElement grown = at(note.id);
    EXPECT_NE(grown.geometry, note.geometry);
    const QPointF after = ElementRotation::toWorld(grown.geometry.asPoint()->point, grown);
    EXPECT_NEAR(after.x(), corner.x(), 1e-6);
    EXPECT_NEAR(after.y(), corner.y(), 1e-6);
}

TEST_F(InlineEditingTest, PlacedTextGoesOnTopWithTheToolsStyle)
{
    const AnnotationElement blur = box(AnnotationKindCase::blur, {0, 0, 100, 100});
    AnnotationEditorController& e = open({blur});
    e.setTool(AnnotationTool::text);
    e.inlineEdits().placeText(QStringLiteral(" \n"), {10, 10});
    EXPECT_EQ(elements().size(), 1);
    e.inlineEdits().placeText(QStringLiteral(" hi "), {10, 20});
    ASSERT_EQ(elements().size(), 2);
    EXPECT_EQ(textOf(elements().last()), "hi");
    EXPECT_EQ(elements().last().style, e.currentStyle());
    EXPECT_EQ(e.selection().primary(), elements().last().id);
    EXPECT_EQ(steps(), 1);
}

TEST_F(InlineEditingTest, BadgeLabels)
{
    AnnotationElement small = badge("3", {100, 100});
    small.style.fontSize = 8;
    AnnotationElement large = badge("4", {300, 100});
    large.style.fontSize = 30;
    AnnotationEditorController& e = open({small, large});

    EXPECT_EQ(e.inlineEdits().beginBadgeEdit(small.id)->radius, 12) << "never below 12";
    e.inlineEdits().cancelBadgeEdit();
    const std::optional<AnnotationEditorController::BadgeEdit> edit = e.inlineEdits().beginBadgeEdit(large.id);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->radius, 30);
    EXPECT_EQ(edit->center, QPointF(300, 100));
    EXPECT_EQ(edit->text, "4");

    // Empty keeps the label, selects the badge, records nothing.
    e.clearSelection();
    e.inlineEdits().finishBadgeEdit(QStringLiteral(" "));
    EXPECT_EQ(textOf(at(large.id)), "4");
    EXPECT_EQ(e.selection().primary(), large.id);
    EXPECT_EQ(steps(), 0);

    e.inlineEdits().beginBadgeEdit(large.id);
    e.inlineEdits().finishBadgeEdit(QStringLiteral(" B\n"));
    EXPECT_EQ(textOf(at(large.id)), "B");
    EXPECT_EQ(steps(), 1);

    e.inlineEdits().beginBadgeEdit(small.id);
    e.inlineEdits().cancelBadgeEdit();
    EXPECT_EQ(textOf(at(small.id)), "3");
    EXPECT_EQ(e.selection().primary(), small.id);
    EXPECT_FALSE(e.inlineEdits().beginBadgeEdit(QUuid::createUuid()));
}

TEST_F(InlineEditingTest, ANewWatermarkIsTypedCommittedAndUndoneAsOneStep)
{
    AnnotationEditorController& e = open();
    e.setTool(AnnotationTool::watermark);
    const AnnotationEditorController::WatermarkEdit edit = e.inlineEdits().beginWatermarkEdit(QPointF(700, 300));
    EXPECT_TRUE(edit.text.isEmpty());
    ASSERT_EQ(elements().size(), 1);
    const AnnotationElement made = elements().first();
    EXPECT_EQ(made.geometry, Geometry::rect({0, 0, 1000, 800}));
    EXPECT_EQ(made.style.watermarkOffset, QSizeF(200, -100)) << "centred on the click";
    EXPECT_EQ(e.selection().primary(), made.id);

    // Every keystroke is drawn at once, untrimmed, without a step.
    for (const QString& typed : {QStringLiteral("D"), QStringLiteral("Dr"), QStringLiteral("Draft ")}) {
        e.inlineEdits().updateWatermarkText(typed);
        EXPECT_EQ(textOf(elements().first()), typed);
    }
    EXPECT_EQ(steps(), 0);
    e.inlineEdits().finishWatermarkEdit(QStringLiteral("Draft "));
    EXPECT_EQ(textOf(elements().first()), "Draft");
    EXPECT_EQ(steps(), 1);
    e.elementCommands().performUndo();
    EXPECT_TRUE(elements().isEmpty());
}

TEST_F(InlineEditingTest, EscapeRestoresOrRemovesTheWatermark)
{
    // Created by this edit: Escape removes it.
    AnnotationEditorController& fresh = open();
    fresh.inlineEdits().beginWatermarkEdit(std::nullopt);
    EXPECT_EQ(elements().first().style.watermarkOffset, QSizeF(0, 0));
    fresh.inlineEdits().updateWatermarkText(QStringLiteral("x"));
    fresh.inlineEdits().cancelWatermarkEdit();
    EXPECT_TRUE(elements().isEmpty());
    EXPECT_FALSE(fresh.selection().primary());
    EXPECT_EQ(steps(), 0);

    // An existing one: the click point is ignored; Escape restores its text
    // and selects it.
    const AnnotationElement mark = watermark("Confidential");
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    AnnotationEditorController& e = open({mark, rect});
    e.selection().setCoSelected({rect.id});
    const AnnotationEditorController::WatermarkEdit edit = e.inlineEdits().beginWatermarkEdit(QPointF(10, 10));
    EXPECT_EQ(edit.text, "Confidential");
    EXPECT_EQ(elements().size(), 2);
    EXPECT_EQ(e.selection().primary(), mark.id);
    EXPECT_TRUE(e.selection().coSelected().isEmpty());
    e.inlineEdits().updateWatermarkText(QStringLiteral("Conf"));
    e.inlineEdits().cancelWatermarkEdit();
    EXPECT_EQ(textOf(at(mark.id)), "Confidential");
    EXPECT_EQ(at(mark.id).style.watermarkOffset, QSizeF(0, 0));
    EXPECT_EQ(e.selection().primary(), mark.id);

    // Committed empty: removed, as one step.
    e.inlineEdits().beginWatermarkEdit(std::nullopt);
    e.inlineEdits().finishWatermarkEdit(QString());
    EXPECT_FALSE(e.element(mark.id));
    EXPECT_FALSE(e.selection().primary());
    EXPECT_EQ(steps(), 1);
}

TEST_F(InlineEditingTest, FinishAndCancelWithoutAnEditDoNothing)
{
    const AnnotationElement note = make(AnnotationKind::text("t"), Geometry::point({50, 60}));
    AnnotationEditorController& e = open({note});
    changes = 0;
    e.inlineEdits().finishTextEdit(QStringLiteral("x"));
    e.inlineEdits().cancelTextEdit();
    e.inlineEdits().finishBadgeEdit(QStringLiteral("x"));
    e.inlineEdits().cancelBadgeEdit();
    e.inlineEdits().finishWatermarkEdit(QStringLiteral("x"));
    e.inlineEdits().cancelWatermarkEdit();
    e.inlineEdits().updateWatermarkText(QStringLiteral("x"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(textOf(at(note.id)), "t");
    EXPECT_EQ(elements().size(), 1);
}

}  // namespace
}  // namespace AnnotationEditorTest
