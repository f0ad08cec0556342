// The search of the main window's lists: the terms of a query, matching a
// haystack, and the stretches of a shown text that the list highlights.
#include "StiktoApp/MainWindow/ListSearch.h"
#include "TestSupport/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace StiktoApp;

namespace {

TEST(ListSearchTest, AQueryIsLowerCasedAndSplitAtAnyWhiteSpace)
{
    const struct {
        QString query;
        QStringList terms;
    } cases[] = {
        {"", {}},
        {" \t\n\u3000\u2028 ", {}},
        {"   Foo  \t BAR  ", {"foo", "bar"}},
        {"Straße\u00A0İstanbul", {"straße", QStringLiteral("i\u0307stanbul")}},
        {"a\u2003b\r\nc", {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListSearch::terms(c.query), c.terms) << qPrintable(c.query);
}

TEST(ListSearchTest, LinesLowerCasedApartGiveTheirJoinedTextLowerCased)
{
    // A capital sigma ends a word only where a letter comes before it and none after it.
    const QList<QStringList> cases{{"ΟΔΟΣ", "ΣΑ", "x"},
                                   {"Note \u2026 end", QString(1000, u'A'), ""},
                                   {"", "İstanbul ΑΣ", "ΣΑ"},
                                   {"plain"}};
    for (const QStringList& parts : cases) {
        const QString joined = parts.join(u'\n');
        EXPECT_EQ(ListSearch::Haystack(parts).text(), ListSearch::lowercased(joined)) << qPrintable(joined.left(40));
    }
}

TEST(ListSearchTest, ALargeHaystackIsLoweredByAWorkerAndSharedByRowsRemadeOfTheSameStrings)
{
    const QString note = QStringLiteral("ΟΔΟΣ Straße İstanbul\n").repeated(8000);
    ASSERT_GT(note.size(), ListSearch::Haystack::workerThreshold);
    const QStringList parts{QStringLiteral("Title"), QString(), note};
    const ListSearch::Haystack first(parts);
    // Lowered with nobody searching, off the main thread.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first.isLowered(); }, 20000));
    EXPECT_EQ(first.text(), ListSearch::lowercased(parts.join(u'\n')));
    EXPECT_FALSE(ListSearch::matches(first, ListSearch::terms(QStringLiteral("strasse"))));
    EXPECT_TRUE(ListSearch::matches(first, ListSearch::terms(QStringLiteral("STRAßE ΟΔΟΣ İstanbul"))));

    // A list remade after a pin holds the same strings: their lowering is at hand.
    const ListSearch::Haystack remade(parts);
    EXPECT_TRUE(remade.isLowered());
    EXPECT_EQ(&remade.text(), &first.text());
    // The same text in a string of its own is lowered anew, to the same.
    const ListSearch::Haystack other({QStringLiteral("Title"), QString(), QString(note.constData(), note.size())});
    EXPECT_EQ(other.text(), first.text());

    // A small one waits for a search.
    const ListSearch::Haystack small({QStringLiteral("Small Note")});
    EXPECT_FALSE(small.isLowered());
    EXPECT_EQ(small.text(), QStringLiteral("small note"));
    EXPECT_TRUE(small.isLowered());
}

TEST(ListSearchTest, ALongPartThatLoweringLeavesAsItIsIsNotCopied)
{
    // A restored note of hundreds of megabytes in the sticker list and the
    // history: lowering it for a search must not double what it takes.
    const qsizetype size = ListSearch::Haystack::workerThreshold + 1;
    const struct {
        const char* name;
        QString text;
        bool shared;
    } cases[] = {
        {"NUL characters", QString(size, QChar(0)), true},
        {"lower-case words", QStringLiteral("only lower case words\n").repeated(size / 22 + 1), true},
        {"lower-case umlauts", QStringLiteral("grüße aus köln\n").repeated(size / 15 + 1), true},
        {"capitals", QStringLiteral("Capitals Here\n").repeated(size / 14 + 1), false},
        {"capital umlauts", QStringLiteral("GRÜSSE\n").repeated(size / 7 + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListSearch::Haystack haystack({c.text});
        EXPECT_TRUE(haystack.text() == ListSearch::lowercased(c.text));
        EXPECT_EQ(haystack.text().isSharedWith(c.text), c.shared);
        EXPECT_EQ(ListSearch::matches(haystack, ListSearch::terms(c.text.left(5))), true);
    }
}

TEST(ListSearchTest, ARowMatchesWhenItsHaystackHoldsEveryTermInAnyOrder)
{
    const QString haystack = QStringLiteral("foobar notes\nbaz");
    // A row's haystack, lowered when searched.
    const ListSearch::Haystack parts({QStringLiteral("FooBar Notes"), QStringLiteral("BAZ")});
    const struct {
        QString query;
        bool matches;
    } cases[] = {
        {"", true},         {"   ", true},        {"BAR foo", true}, {"oba", true},
        {"foo qux", false}, {"notes\nbaz", true}, {"bar bar", true}, {"Baz NOTES foobar", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListSearch::matches(haystack, ListSearch::terms(c.query)), c.matches) << qPrintable(c.query);
        EXPECT_EQ(ListSearch::matches(parts, ListSearch::terms(c.query)), c.matches) << qPrintable(c.query);
    }
}

TEST(ListSearchTest, ContainsAnswersAsTheUnitByUnitComparisonDoes)
{
    // Texts and terms of few units, surrogate halves among them, so that
    // matches and near misses fall on every place of the eight compared at
    // once, and at the text's end.
    const char16_t alphabet[] = u"abA\xD83D\xDE00 ";
    QRandomGenerator random(17);
    const auto draw = [&](qsizetype size) {
        QString text(size, u' ');
        for (QChar& unit : text)
            unit = QChar(alphabet[random.bounded(6)]);
        return text;
    };
    int found = 0;
    for (int round = 0; round < 40000; ++round) {
        const QString text = draw(random.bounded(0, 48));
        const QString term = draw(random.bounded(1, 7));
        const bool expected = QStringView(text).contains(term, Qt::CaseSensitive);
        found += expected;
        ASSERT_EQ(ListSearch::contains(text, term), expected) << qPrintable(text) << " / " << qPrintable(term);
    }
    EXPECT_GT(found, 1000) << "the draws hold matches too";
    // A long text, the term at its very end, at its start, and nowhere.
    const QString longText = QString(100003, u'x') + QStringLiteral("zebra");
    EXPECT_TRUE(ListSearch::contains(longText, u"xzebra"));
    EXPECT_TRUE(ListSearch::contains(QString(QStringLiteral("zebra") + longText), u"zebrax"));
    EXPECT_FALSE(ListSearch::contains(longText, u"zebras"));
    EXPECT_FALSE(ListSearch::contains(longText, u"xebra"));
}

TEST(ListSearchTest, HighlightsMarkEveryOccurrenceAndMergeOverlaps)
{
    using R = ListSearch::Range;
    const struct {
        QString text;
        QString query;
        QList<R> ranges;
    } cases[] = {
        {"Hello World", "", {}},
        {"Hello World", "world", {{6, 5}}},
        {"Hello World", "o", {{4, 1}, {7, 1}}},
        {"Hello World", "hell llo", {{0, 5}}},
        {"Hello World", "lo wo", {{3, 2}, {6, 2}}},
        {"abab", "ab", {{0, 4}}},
        {"nothing", "xyz", {}},
        // "İ" lowers to two units: offsets still point into the shown text.
        {QStringLiteral("İstanbul ist"), "stan ist", {{1, 4}, {9, 3}}},
        {QStringLiteral("İİx"), QStringLiteral("i\u0307x"), {{1, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListSearch::highlights(c.text, ListSearch::terms(c.query)), c.ranges)
            << qPrintable(c.text) << " / " << qPrintable(c.query);
}

}  // namespace
