// The colouring of a code sticker's document through a provider the test
// answers by hand: what is asked for, when it is asked again, and which answers
// are applied or dropped.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedCodeHighlighting.h"
#include "NebrikShared/Capture/PinnedContent/Text/PinnedCodeColouring.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <vector>

using namespace NebrikShared;
namespace CH = NebrikShared::PinnedCodeHighlighting;

namespace {

const QColor label(20, 20, 20);
const QColor red(200, 0, 0);
const QColor blue(0, 0, 200);

struct Request {
    QString text;
    bool isDark;
    CH::Completion completion;
};

class PinnedCodeColouringTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With a layout the document reports each edit (block) it lays out.
        document.documentLayout();
        CH::setProvider([this](const QString& text, bool isDark, QObject*, CH::Completion completion) {
            requests.push_back(Request{.text = text, .isDark = isDark, .completion = std::move(completion)});
        });
    }
    void TearDown() override { CH::setProvider({}); }

    // A whole answer: the first `split` units red, the rest blue.
    static CH::Highlighted twoColours(const QString& text, int split)
    {
        QTextCharFormat r, b;
        r.setForeground(red);
        b.setForeground(blue);
        return {QTextLayout::FormatRange{0, split, r}, QTextLayout::FormatRange{split, int(text.size()) - split, b}};
    }
    QColor colourAt(int index)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(index + 1);
        return cursor.charFormat().foreground().color();
    }

    QTextDocument document{u"let x = 1"_qs};
    PinnedCodeColouring colouring{&document, label};
    std::vector<Request> requests;
};

TEST_F(PinnedCodeColouringTest, ColoursInOneEditBlockAndDoesNotAskAgainForTheSameKey)
{
    colouring.updateHighlight(true, false, false);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, u"let x = 1"_qs);
    QSignalSpy changes(&document, &QTextDocument::contentsChange);
    requests[0].completion(twoColours(requests[0].text, 3));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(colourAt(0), red);
    EXPECT_EQ(colourAt(5), blue);
    EXPECT_TRUE(colouring.hasColours());
    for (int i = 0; i < 5; ++i)
        colouring.updateHighlight(true, false, false);  // hover, zoom, opacity...
    EXPECT_EQ(requests.size(), 1u);
    // The other appearance is another key.
    colouring.updateHighlight(true, true, false);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].isDark);
}

TEST_F(PinnedCodeColouringTest, RefusedOrMisfitAnswersAreNotAskedForAgain)
{
    struct Row {
        const char* name;
        std::optional<CH::Highlighted> answer;
    };
    for (const Row& row : {Row{"refused", std::nullopt}, Row{"too short", twoColours(u"let x"_qs, 2)}}) {
        SCOPED_TRACE(row.name);
        document.setPlainText(QString(u"let x = 1 // "_qs) + row.name);
        requests.clear();
        colouring.updateHighlight(true, false, false);
        ASSERT_EQ(requests.size(), 1u);
        requests[0].completion(row.answer);
        EXPECT_TRUE(colouring.attemptFailed());
        EXPECT_FALSE(colouring.hasColours());
        colouring.updateHighlight(true, false, false);
        EXPECT_EQ(requests.size(), 1u);
    }
}

TEST_F(PinnedCodeColouringTest, AnswersForAnOlderTextOrAnOlderRequestAreDropped)
{
    colouring.updateHighlight(true, false, false);
    document.setPlainText(u"let y = 2"_qs);
    requests[0].completion(twoColours(u"let x = 1"_qs, 3));
    EXPECT_FALSE(colouring.hasColours());
    EXPECT_FALSE(colouring.attemptFailed());

    // Same key asked again before the first answer: the text does not look
    // coloured yet, so it is asked again and the first answer no longer counts.
    colouring.updateHighlight(true, false, false);
    colouring.updateHighlight(true, false, false);
    ASSERT_EQ(requests.size(), 3u);
    requests[1].completion(std::nullopt);
    EXPECT_FALSE(colouring.attemptFailed());
    requests[2].completion(twoColours(requests[2].text, 3));
    EXPECT_TRUE(colouring.hasColours());
}

TEST_F(PinnedCodeColouringTest, EditingFreezesAndItsEndAsksOnceForTheNewText)
{
    colouring.updateHighlight(true, false, false);
    requests[0].completion(twoColours(requests[0].text, 3));
    document.setPlainText(u"let x = 12"_qs);
    colouring.updateHighlight(true, false, true);
    colouring.updateHighlight(true, false, true);
    EXPECT_EQ(requests.size(), 1u);
    colouring.updateHighlight(true, false, false);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].text, u"let x = 12"_qs);
    requests[1].completion(twoColours(requests[1].text, 3));
    colouring.updateHighlight(true, false, false);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(PinnedCodeColouringTest, PlainTextTakesEveryColourOffAndCodeAsksAgain)
{
    colouring.updateHighlight(true, false, false);
    requests[0].completion(twoColours(requests[0].text, 3));
    colouring.updateHighlight(false, false, false);
    for (int i = 0; i < document.characterCount() - 1; ++i)
        EXPECT_EQ(colourAt(i), label) << i;
    EXPECT_FALSE(colouring.attempted());
    EXPECT_FALSE(colouring.hasColours());
    colouring.updateHighlight(true, false, false);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(PinnedCodeColouringTest, GapsGetTheLabelColourSoTheTextDoesNotLookColoured)
{
    colouring.updateHighlight(true, false, false);
    QTextCharFormat r;
    r.setForeground(red);
    // Nothing for the first three units; the answer still covers the text.
    requests[0].completion(CH::Highlighted{QTextLayout::FormatRange{3, 6, r}});
    EXPECT_EQ(colourAt(0), label);
    EXPECT_EQ(colourAt(4), red);
    colouring.updateHighlight(true, false, false);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(PinnedCodeColouringTest, AnEmptyCodeTextIsAskedForOnce)
{
    document.setPlainText(QString());
    colouring.updateHighlight(true, false, false);
    ASSERT_EQ(requests.size(), 1u);
    requests[0].completion(CH::Highlighted{});
    for (int i = 0; i < 3; ++i)
        colouring.updateHighlight(true, false, false);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(PinnedCodeColouringTest, WithoutAProviderCodeIsPlain)
{
    CH::setProvider({});
    colouring.updateHighlight(true, false, false);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(colouring.attempted());
}

TEST_F(PinnedCodeColouringTest, AnAnswerAfterTheColouringIsGoneIsIgnored)
{
    auto doc = std::make_unique<QTextDocument>(u"x"_qs);
    auto gone = std::make_unique<PinnedCodeColouring>(doc.get(), label);
    gone->updateHighlight(true, false, false);
    gone.reset();
    requests[0].completion(twoColours(u"x"_qs, 1));
    EXPECT_EQ(doc->toPlainText(), u"x"_qs);
}

}  // namespace
