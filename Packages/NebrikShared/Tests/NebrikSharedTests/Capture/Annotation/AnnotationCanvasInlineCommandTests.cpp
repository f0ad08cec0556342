// The in-place field on the offscreen canvas over the real editor: typing and
// Return commit through the editor, Escape puts the document back, a text
// emptied in its field is deleted as one undo step.
#include "Capture/Annotation/AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QTest>

using namespace AnnotationEditorTest;
using NebrikShared::AnnotationCanvasView;
using NebrikShared::AnnotationEditorCanvasAdapter;

namespace {

class CanvasField : public EditorTest {
protected:
    AnnotationCanvasView& canvas(QList<AnnotationElement> elements = {})
    {
        // The last canvas goes before the editor it was made on.
        view.reset();
        adapter.reset();
        open(std::move(elements));
        adapter = std::make_unique<AnnotationEditorCanvasAdapter>(*editor);
        AnnotationCanvasView::Services services;
        services.largestCursor = [] { return std::optional<QSize>(QSize(64, 64)); };
        services.pasteboard = &Platform::Pasteboard::general();
        view = std::make_unique<AnnotationCanvasView>(*adapter, scheduler, services);
        adapter->onChange = [this] { view->controllerDidChange(); };
        // 1000 × 800 pixels shown at one point each.
        view->resize(1000, 800);
        view->logic().mapping().setViewSize(QSizeF(1000, 800));
        view->show();
        view->setFocus();
        return *view;
    }
    QString textAt(qsizetype index) const
    {
        const QString* text = elements().at(index).kind.string();
        return text ? *text : QString();
    }
    std::unique_ptr<AnnotationEditorCanvasAdapter> adapter;
    std::unique_ptr<AnnotationCanvasView> view;
};

}  // namespace

TEST_F(CanvasField, ReturnCommitsWhatWasTypedAndEscapeLeavesNothing)
{
    const struct {
        const char* name;
        Qt::Key ending;
        bool kept;
    } cases[] = {{"Return", Qt::Key_Return, true}, {"Escape", Qt::Key_Escape, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationCanvasView& v = canvas();
        editor->setTool(AnnotationTool::text);
        QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(200, 300));
        ASSERT_TRUE(v.isEditingText());
        ASSERT_TRUE(editor->inlineEdits().isEditingText());
        QTest::keyClicks(&v, QStringLiteral("Hello"));
        QTest::keyClick(&v, c.ending);
        EXPECT_FALSE(v.isEditingText());
        EXPECT_FALSE(editor->inlineEdits().isEditingText());
        if (!c.kept) {
            EXPECT_TRUE(elements().isEmpty());
            EXPECT_FALSE(editor->history().canUndo());
            EXPECT_FALSE(editor->selection().primary());
            continue;
        }
        ASSERT_EQ(elements().size(), 1);
        EXPECT_EQ(textAt(0), "Hello");
        // Placed at the click: the line's middle on it.
        const QPointF anchor = elements().first().geometry.asPoint()->point;
        EXPECT_EQ(anchor.x(), 200);
        EXPECT_GT(anchor.y(), 250);
        EXPECT_LT(anchor.y(), 300);
        EXPECT_EQ(editor->history().stack().pastCount(), 1);
    }
}

TEST_F(CanvasField, ATextEmptiedInItsFieldIsDeletedAndOneUndoBringsItBack)
{
    const AnnotationElement note = make(AnnotationKind::text("old"), Geometry::point({200, 300}));
    AnnotationCanvasView& v = canvas({note});
    editor->setTool(AnnotationTool::select);
    // A double click on the text opens it in place.
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(210, 310));
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(210, 310));
    ASSERT_TRUE(editor->inlineEdits().isEditingText());
    EXPECT_EQ(editor->inlineEdits().editingTextID(), note.id);
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_Backspace);
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_TRUE(elements().isEmpty());
    EXPECT_EQ(editor->history().stack().pastCount(), 1);

    QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(elements().size(), 1);
    EXPECT_EQ(textAt(0), "old");
    EXPECT_EQ(elements().first().id, note.id);
}
