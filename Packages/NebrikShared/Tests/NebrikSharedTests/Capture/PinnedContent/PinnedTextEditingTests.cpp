// Editing a note in place, as a person does it with the mouse and keys: a double
// click starts editing, typing reaches the session at every key and can be
// undone, Escape ends it; read-only text moves the sticker instead of selecting,
// and the card's edges resize it.
#include "ShownTextCardTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <TestSupport/TestSupport.h>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class PinnedTextEditingTest : public ShownTextCardTest {
protected:
    PinnedTextEditingTest() : ShownTextCardTest({300, 200}) {}
    QWidget* viewport() { return text()->viewport(); }
};

TEST_F(PinnedTextEditingTest, DoubleClickEditsTypingReachesTheSessionUndoWorksAndEscapeEnds)
{
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(session.isEditingText());
    EXPECT_FALSE(text()->textCursor().hasSelection());  // no word selected
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text()->hasFocus(); }));
    QTest::keyClicks(text(), u"!!"_qs);
    EXPECT_EQ(session.textContent(), u"first line!!"_qs);
    QTest::keyClick(text(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(session.textContent(), u"first line!!"_qs);
    EXPECT_TRUE(session.textContent().startsWith(u"first line"_qs));
    // A double click while editing changes nothing and selects nothing.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(session.isEditingText());
    EXPECT_FALSE(text()->textCursor().hasSelection());
    QTest::keyClick(text(), Qt::Key_Escape);
    EXPECT_FALSE(session.isEditingText());
    EXPECT_TRUE(text()->isReadOnly());
}

TEST_F(PinnedTextEditingTest, WhileTypingTheSessionsOlderTextDoesNotOverwrite)
{
    session.beginTextEditing();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text()->hasFocus(); }));
    QTest::keyClicks(text(), u" and more"_qs);
    session.text().setCode(true);  // any other change of the session meanwhile
    EXPECT_EQ(view.displayedText(), u"first line and more"_qs);
    session.finishTextEditing();
    session.setTextContent(u"from elsewhere"_qs);
    EXPECT_EQ(view.displayedText(), u"from elsewhere"_qs);
}

TEST_F(PinnedTextEditingTest, EditingEndsWhenTheTextGivesUpFocusAndStartsWithTheCaretAtTheEnd)
{
    QLineEdit elsewhere;
    elsewhere.show();
    session.beginTextEditing();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text()->hasFocus(); }));
    EXPECT_EQ(text()->textCursor().position(), text()->toPlainText().size());
    elsewhere.activateWindow();
    elsewhere.setFocus();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !session.isEditingText(); }));
}

TEST_F(PinnedTextEditingTest, ReadOnlyTextMovesTheStickerAndSelectsNothing)
{
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseMove(viewport(), QPoint(160, 70));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(160, 70));
    EXPECT_FALSE(text()->textCursor().hasSelection());
    // 60 right and 30 down on screen: y up in the model.
    EXPECT_EQ(session.frame().topLeft(), QPointF(460, 270));
    EXPECT_EQ(session.frame().size(), QSizeF(300, 200));
}

TEST_F(PinnedTextEditingTest, TheRightEdgeResizesInsteadOfReachingTheScrollBar)
{
    session.setTextContent(QString(u"line\n"_qs).repeated(80));
    QScrollBar* bar = text()->verticalScrollBar();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bar->isVisible(); }));
    const int value = bar->value();
    const QPoint onEdge = bar->mapFrom(text(), QPoint(text()->width() - 2, 100));
    QTest::mousePress(bar, Qt::LeftButton, {}, onEdge);
    QTest::mouseMove(bar, onEdge + QPoint(40, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, onEdge + QPoint(40, 0));
    EXPECT_EQ(bar->value(), value);
    EXPECT_EQ(session.frame().width(), 340);
    EXPECT_EQ(session.frame().x(), 400);
}

}  // namespace
