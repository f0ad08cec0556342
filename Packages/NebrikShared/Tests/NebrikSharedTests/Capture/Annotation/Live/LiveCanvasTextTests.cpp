// Typing on the live canvas: where fields open, what a commit keeps, and the
// label the next badge gets.
#include "LiveCanvasFixture.h"

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;
using NebrikShared::LiveCanvasLogic;

namespace {

class LiveTextTest : public LiveCanvasTest {
protected:
    LiveTextTest()
    {
        canvas.typedText = [this] { return typed; };
        canvas.setOnTextEditingChange([this] { ++fieldChanges; });
    }
    // A new text typed at the point and committed with Return.
    QUuid type(QPointF at, const QString& text)
    {
        stroke(LiveAnnotationTool::text, {at});
        typed = text;
        canvas.commitTextEditing();
        return canvas.document().elements.last().id;
    }
    void badge(QPointF at, const QString& label)
    {
        stroke(LiveAnnotationTool::step, {at});
        typed = label;
        // The canvas numbers badges itself; relabel through a double click.
        canvas.press(at, 2, {});
        canvas.release();
        canvas.commitTextEditing();
    }
    QString textOf(qsizetype index) const { return *canvas.document().elements[index].kind.string(); }

    QString typed;
    int fieldChanges = 0;
};

}  // namespace

TEST_F(LiveTextTest, APressWithTheTextToolOpensAFieldAndReturnKeepsTheText)
{
    canvas.fontSize = 30;
    canvas.setColor(RGBAColor::blueColor());
    stroke(LiveAnnotationTool::text, {{120, 80}});
    ASSERT_TRUE(canvas.isEditingText());
    EXPECT_EQ(fieldChanges, 1);
    EXPECT_EQ(canvas.textEditing()->anchor, QPointF(120, 80));
    EXPECT_EQ(canvas.textEditing()->fontSize, 30);
    EXPECT_EQ(canvas.textEditing()->color, RGBAColor::blueColor());
    EXPECT_TRUE(canvas.document().elements.isEmpty());
    EXPECT_FALSE(canvas.undoStack().canUndo());  // the press itself is no step

    typed = QStringLiteral("\n  Hello\nworld \n");
    const int changes = documentChanges;
    canvas.commitTextEditing();
    EXPECT_FALSE(canvas.isEditingText());
    EXPECT_EQ(fieldChanges, 2);
    ASSERT_EQ(canvas.document().elements.size(), 1);
    const AnnotationElement& text = canvas.document().elements[0];
    EXPECT_EQ(*text.kind.string(), QStringLiteral("Hello\nworld"));  // ends trimmed, the inner break kept
    EXPECT_EQ(text.geometry.asPoint()->point, QPointF(120, 80));
    EXPECT_EQ(text.style.fontSize, 30);
    EXPECT_EQ(text.style.strokeColor, RGBAColor::blueColor());
    EXPECT_EQ(canvas.selection().primary(), text.id);
    EXPECT_EQ(canvas.undoStack().pastCount(), 1);
    EXPECT_EQ(documentChanges, changes + 1);
}

TEST_F(LiveTextTest, CommitsRecordAStepOnlyWhenSomethingChanged)
{
    struct Case {
        const char* name;
        QString first;   // "" : no element before
        QString second;  // typed into the field
        qsizetype elements;
        qsizetype steps;
    };
    const Case cases[] = {
        {"empty new field", QString(), QString(), 0, 0},
        {"blanks only", QString(), QStringLiteral(" \n \n"), 0, 0},
        {"unchanged", QStringLiteral("Hi"), QStringLiteral("Hi"), 1, 1},
        {"changed", QStringLiteral("Hi"), QStringLiteral("Ho"), 1, 2},
        {"cleared", QStringLiteral("Hi"), QString(), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.commands().clear();
        canvas.resizeCanvas(QSizeF(801, 600));  // a fresh history
        canvas.resizeCanvas(QSizeF(800, 600));
        if (!c.first.isEmpty()) {
            type({100, 100}, c.first);
            canvas.clearSelection();
            canvas.press({110, 105}, 2, {});
            canvas.release();
            ASSERT_TRUE(canvas.isEditingText());
            EXPECT_EQ(canvas.textEditing()->text, c.first);
        } else {
            stroke(LiveAnnotationTool::text, {{100, 100}});
        }
        const int changes = documentChanges;
        typed = c.second;
        canvas.commitTextEditing();
        EXPECT_EQ(canvas.document().elements.size(), c.elements);
        EXPECT_EQ(canvas.undoStack().pastCount(), c.steps);
        EXPECT_EQ(documentChanges, changes + 1);  // the callback comes every time
        if (c.elements == 1 && !c.first.isEmpty()) {
            EXPECT_EQ(textOf(0), c.second);
        }
    }
}

TEST_F(LiveTextTest, EscapeUndoAndAPressEndTheField)
{
    type({100, 100}, QStringLiteral("Keep"));
    stroke(LiveAnnotationTool::text, {{300, 300}});
    typed = QStringLiteral("dropped");
    canvas.cancelTextEditing();
    EXPECT_FALSE(canvas.isEditingText());
    EXPECT_EQ(canvas.document().elements.size(), 1);

    // Undo with a field open only closes it; redo leaves it open.
    stroke(LiveAnnotationTool::text, {{300, 300}});
    canvas.redo();
    EXPECT_TRUE(canvas.isEditingText());
    canvas.undo();
    EXPECT_FALSE(canvas.isEditingText());
    EXPECT_EQ(canvas.document().elements.size(), 1);
    EXPECT_EQ(canvas.undoStack().pastCount(), 1);

    // A press elsewhere commits and starts nothing else.
    stroke(LiveAnnotationTool::text, {{300, 300}});
    typed = QStringLiteral("Two");
    canvas.tool = LiveAnnotationTool::rectangle;
    canvas.press({500, 500}, 1, {});
    canvas.drag({600, 560}, {});
    canvas.release();
    EXPECT_EQ(canvas.document().elements.size(), 2);
    EXPECT_EQ(textOf(1), QStringLiteral("Two"));
}

TEST_F(LiveTextTest, BadgesAreRelabelledByADoubleClickAwayFromTheirLeader)
{
    stroke(LiveAnnotationTool::step, {{200, 200}});
    stroke(LiveAnnotationTool::step, {{400, 200}, {440, 260}, {480, 320}});  // with a leader
    ASSERT_EQ(canvas.document().elements.size(), 2);
    canvas.tool = LiveAnnotationTool::rectangle;
    canvas.press({200, 200}, 2, {});
    canvas.release();
    ASSERT_TRUE(canvas.isEditingText());
    const auto editing = *canvas.textEditing();
    EXPECT_TRUE(editing.badgeRadius);
    EXPECT_EQ(editing.text, QStringLiteral("1"));
    EXPECT_EQ(editing.color, RGBAColor::whiteColor());

    // Cleared to empty: the label stays, the badge is selected.
    typed = QString();
    canvas.commitTextEditing();
    EXPECT_EQ(textOf(0), QStringLiteral("1"));
    EXPECT_EQ(canvas.selection().primary(), canvas.document().elements[0].id);
    EXPECT_EQ(canvas.undoStack().pastCount(), 2);

    canvas.press({200, 200}, 2, {});
    canvas.release();
    typed = QStringLiteral("A");
    canvas.commitTextEditing();
    EXPECT_EQ(textOf(0), QStringLiteral("A"));
    EXPECT_EQ(canvas.undoStack().pastCount(), 3);

    // On the leader a double click opens nothing.
    canvas.clearSelection();
    canvas.press({460, 290}, 2, {});
    canvas.release();
    EXPECT_FALSE(canvas.isEditingText());
}

TEST_F(LiveTextTest, ADoubleClickWithTheTextToolEditsTheTextUnderIt)
{
    type({100, 100}, QStringLiteral("Hello"));
    canvas.clearSelection();
    // The first press opens an empty field; the second edits the text.
    canvas.press({110, 105}, 1, {});
    canvas.release();
    ASSERT_TRUE(canvas.isEditingText());
    typed = QString();
    canvas.press({110, 105}, 2, {});
    canvas.release();
    ASSERT_TRUE(canvas.isEditingText());
    EXPECT_EQ(canvas.textEditing()->elementID, canvas.document().elements[0].id);
}

TEST_F(LiveTextTest, ThePendingTextSizeMakesTheElementButNotTheField)
{
    canvas.sizes().setPending(LiveAnnotationTool::text, 40);
    stroke(LiveAnnotationTool::text, {{100, 100}});
    EXPECT_EQ(canvas.textEditing()->fontSize, 18);
    typed = QStringLiteral("Big");
    canvas.commitTextEditing();
    EXPECT_EQ(canvas.document().elements[0].style.fontSize, 40);
    EXPECT_EQ(canvas.document().elements[0].style.lineWidth, 40);
}

TEST_F(LiveTextTest, NextStepLabelCountsOnFromTheLargestNumber)
{
    struct Case {
        QStringList labels;
        QString next;
    };
    const Case cases[] = {
        {{}, QStringLiteral("1")},
        {{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("3")}, QStringLiteral("8")},
        {{QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("4")}, QStringLiteral("5")},
        {{QStringLiteral("9"), QStringLiteral("10")}, QStringLiteral("11")},
        {{QStringLiteral("A")}, QStringLiteral("B")},
        {{QStringLiteral("Z")}, QStringLiteral("AA")},
        {{QStringLiteral("1a")}, QStringLiteral("1a")},
    };
    for (const Case& c : cases) {
        canvas.commands().clear();
        double x = 50;
        for (const QString& label : c.labels) {
            badge({x, 100}, label);
            x += 60;
        }
        EXPECT_EQ(canvas.nextStepLabel(), c.next) << c.labels.join(u',').toStdString();
    }
}
