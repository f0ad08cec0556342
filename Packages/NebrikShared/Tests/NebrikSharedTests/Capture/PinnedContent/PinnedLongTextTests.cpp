// Long texts on a text sticker: the card lays out no more than its start, so
// that a line of a megabyte shows in a moment instead of minutes, while the
// sticker keeps the whole text and an edit on the card keeps what it leaves out.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextShownPart.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "ShownTextCardTest.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <TestSupport/TestSupport.h>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Shown = NebrikShared::PinnedTextShownPart;

namespace {

// `length` characters of `piece` over and over, cut at the length.
QString repeated(const QString& piece, qsizetype length)
{
    QString text = piece.repeated(length / piece.size() + 1);
    text.truncate(length);
    return text;
}

TEST(PinnedTextShownPart, ShowsTheWholeTextOrAStartThatEndsInsideTheFirstOverlongLine)
{
    const QString line78 = QString(77, u'q') + u'\n';
    const QString overlong = QString(Shown::maxLineCharacters + 500, u'z');
    const struct {
        const char* name;
        QString text;
        qsizetype shown;
    } cases[] = {
        {"empty", QString(), 0},
        {"a short note", u"shopping: eggs, milk"_qs, 20},
        {"a line as long as allowed", QString(Shown::maxLineCharacters, u'z'), Shown::maxLineCharacters},
        {"one line one longer", QString(Shown::maxLineCharacters + 1, u'z'), Shown::maxLineCharacters},
        {"short lines up to the total", repeated(line78, Shown::maxCharacters), Shown::maxCharacters},
        {"short lines past the total", repeated(line78, Shown::maxCharacters + 1000), Shown::maxCharacters},
        // The total itself, written out: 256 Ki characters.
        {"short lines of 300,000 characters", repeated(line78, 300000), 262144},
        {"an overlong line after short ones", line78 + line78 + overlong + u"\nafter"_qs,
         2 * 78 + Shown::maxLineCharacters},
        // Each ends a paragraph of the text view.
        {"carriage returns", repeated(QString(100, u'r') + u'\r', 3 * Shown::maxLineCharacters),
         3 * Shown::maxLineCharacters},
        {"paragraph separators", repeated(QString(100, u'p') + QChar::ParagraphSeparator, 3 * Shown::maxLineCharacters),
         3 * Shown::maxLineCharacters},
        // A line separator keeps the paragraph going.
        {"line separators", repeated(QString(100, u's') + QChar::LineSeparator, 3 * Shown::maxLineCharacters),
         Shown::maxLineCharacters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown::length(c.text), c.shown);
    }
}

TEST(PinnedTextShownPart, NeverEndsBetweenTheHalvesOfASurrogatePair)
{
    // U+1F600 in two UTF-16 units, its high half the last one a line may show.
    const QString text = QString(Shown::maxLineCharacters - 1, u'a') + QString::fromUcs4(U"\U0001F600") + u"tail"_qs;
    EXPECT_EQ(Shown::length(text), Shown::maxLineCharacters - 1);
    const QString pairs = QString::fromUcs4(U"\U0001F600").repeated(Shown::maxLineCharacters);
    const qsizetype shown = Shown::length(pairs);
    EXPECT_EQ(shown % 2, 0);
    EXPECT_FALSE(pairs[shown - 1].isHighSurrogate());
}

TEST(PinnedTextShownPart, AnEditedStartKeepsTheRestAfterIt)
{
    const QString text = u"0123456789"_qs;
    EXPECT_EQ(Shown::edited(text, 4, u"01x23"_qs), u"01x23456789"_qs);
    EXPECT_EQ(Shown::edited(text, 4, u""_qs), u"456789"_qs);
    EXPECT_EQ(Shown::edited(text, 10, u"all new"_qs), u"all new"_qs);
}

// A text sticker's card, as big as a new note's, in a window that is shown.
class PinnedLongTextTest : public ShownTextCardTest {
protected:
    PinnedLongTextTest() : ShownTextCardTest({360, 240}) {}
};

TEST_F(PinnedLongTextTest, AnyLengthAndShapeOfTextIsShownWithoutHoldingTheProgramUp)
{
    const struct {
        const char* name;
        QString piece;
    } shapes[] = {
        {"one line of words", u"let total = items.reduce((sum, item) => sum + item.price, 0); "_qs},
        // Nowhere that a line may break.
        {"one line without spaces", u"QmFzZTY0IGJsb2IgZm9yIGEgc3RpY2tlcg0KaGVsbG8gd29ybGQ"_qs},
        {"many lines", u"a line of an ordinary log file, as it was written, 2024-05-06\n"_qs},
        {"mixed scripts", u"長い文章と한국어 텍스트وبعض العربية中文混排"_qs},
        {"Arabic without spaces", u"مرحبابالعالمهذانصطويلبدونمسافات"_qs},
    };
    for (const qsizetype length : {qsizetype(64 * 1024), qsizetype(1024 * 1024)}) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(length) + " characters");
            const QString content = repeated(shape.piece, length);
            // What the card lays out is what bounds its time: laying out a
            // line of a megabyte whole took more than a minute. After every
            // step a window goes through, its document holds only the start.
            const qsizetype shown = Shown::length(content);
            const auto laidOutIsTheStart = [&] {
                const QTextDocument* document = text()->document();
                EXPECT_LE(document->characterCount(), shown + 1);
                for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                    EXPECT_LE(block.length(), Shown::maxLineCharacters + 1);
            };
            session.setTextContent(content);
            QCoreApplication::processEvents();
            laidOutIsTheStart();
            view.repaint();
            // The widths a window passes through while it is placed and resized.
            for (const int width : {40, 200, 360}) {
                view.resize(width, 240);
                view.repaint();
                QCoreApplication::processEvents();
                laidOutIsTheStart();
            }
            text()->verticalScrollBar()->setValue(text()->verticalScrollBar()->maximum());
            view.repaint();
            laidOutIsTheStart();
            EXPECT_EQ(session.textContent(), content);
            EXPECT_EQ(view.displayedText(), content.left(shown));
            EXPECT_EQ(view.showsPartOfText(), shown < content.size());
        }
    }
    // A short text again shows whole, and says nothing of parts.
    session.setTextContent(u"short again"_qs);
    EXPECT_EQ(view.displayedText(), u"short again"_qs);
    EXPECT_FALSE(view.showsPartOfText());
}

// A text cut when it was pinned says so at the card's foot, whether the card
// shows all of what was kept or only its start.
TEST_F(PinnedLongTextTest, ATextCutWhenPinnedSaysSoAtTheFootOfTheCard)
{
    const QString cutNote = L(u"sticker.text.pinnedInPart"_qs, 256);
    const QString partNote = L(u"sticker.text.shownInPart"_qs);
    EXPECT_TRUE(view.footNote().isEmpty());

    session.text().setCutAtBytes(262144);
    EXPECT_EQ(view.footNote(), cutNote);
    EXPECT_FALSE(view.showsPartOfText());
    EXPECT_TRUE(cutNote.contains(u"256"_qs)) << cutNote.toStdString();

    // Too long to lay out as well: both are said.
    session.setTextContent(QString(Shown::maxLineCharacters + 10, u'z'));
    EXPECT_TRUE(view.showsPartOfText());
    EXPECT_EQ(view.footNote(), cutNote + u' ' + partNote);

    session.text().setCutAtBytes(std::nullopt);
    EXPECT_EQ(view.footNote(), partNote);
}

TEST_F(PinnedLongTextTest, TypingOnTheShownStartKeepsTheRestOfTheText)
{
    const QString start = u"header line\n"_qs;
    const QString content = start + repeated(u"0123456789abcdef"_qs, 2 * Shown::maxLineCharacters);
    session.setTextContent(content);
    ASSERT_TRUE(view.showsPartOfText());
    const qsizetype shown = Shown::length(content);
    ASSERT_EQ(view.displayedText(), content.left(shown));

    session.beginTextEditing();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text()->hasFocus(); }));
    // Typed at the start of the card and at the end of what it shows.
    QTextCursor cursor = text()->textCursor();
    cursor.setPosition(0);
    text()->setTextCursor(cursor);
    QTest::keyClicks(text(), u"NEW "_qs);
    text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(text(), u"|"_qs);
    const QString expected = u"NEW "_qs + content.left(shown) + u'|' + content.mid(shown);
    EXPECT_EQ(session.textContent(), expected);
    // Undone on the card, undone in the whole text.
    QTest::keyClick(text(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(session.textContent(), u"NEW "_qs + content);
    QTest::keyClick(text(), Qt::Key_Escape);
    ASSERT_FALSE(session.isEditingText());
    EXPECT_EQ(session.textContent(), u"NEW "_qs + content);
    // The card shows the start of the edited text, within its bounds.
    EXPECT_EQ(view.displayedText(), session.textContent().left(Shown::length(session.textContent())));
    EXPECT_TRUE(view.showsPartOfText());

    // Everything the card showed deleted: what it left out is what remains.
    session.beginTextEditing();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text()->hasFocus(); }));
    const QString before = session.textContent();
    const qsizetype shownBefore = Shown::length(before);
    QTest::keyClick(text(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text(), Qt::Key_Delete);
    EXPECT_EQ(session.textContent(), before.mid(shownBefore));
    QTest::keyClick(text(), Qt::Key_Escape);
    EXPECT_EQ(session.textContent(), before.mid(shownBefore));
}

}  // namespace
