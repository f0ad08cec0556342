// Parsing typed searches into terms and tokens, and where a needle occurs.
#include "NebrikCore/Search/SearchHighlight.h"
#include "NebrikCore/Search/SearchQueryParser.h"
#include "TestSupport/TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>
#include <ostream>

using namespace NebrikCore;

namespace NebrikCore {
void PrintTo(const SearchToken& token, std::ostream* os)
{
    if (const auto* type = std::get_if<SearchToken::Type>(&token.value))
        *os << "type(" << type->value.toStdString() << ")";
    else if (const auto* app = std::get_if<SearchToken::App>(&token.value))
        *os << "app(" << app->name.toStdString() << ")";
    else
        *os << (token.is<SearchToken::Today>() ? "today" : "snippet");
}
void PrintTo(const TextRange& range, std::ostream* os)
{
    *os << range.start << "..<" << range.end;
}
}  // namespace NebrikCore

namespace {

using TestSupport::PrintTo;
using T = SearchToken;

struct ParseCase {
    const char* name;
    QString input;
    QStringList terms;
    QList<SearchToken> tokens;
};

class SearchQueryParses : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SearchQueryParses, IntoTermsAndTokens)
{
    const SearchQuery query = SearchQueryParser::parse(GetParam().input);
    EXPECT_EQ(query.terms, GetParam().terms);
    EXPECT_EQ(query.tokens, GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Parser, SearchQueryParses,
    ::testing::Values(
        ParseCase{"Words", "hello  World", {"hello", "World"}, {}},
        ParseCase{"QuotedPhrase", "\"hello world\"", {"hello world"}, {}},
        ParseCase{"Today", "Today", {}, {T::today()}}, ParseCase{"TodayOnce", "today TODAY", {}, {T::today()}},
        ParseCase{"QuotedTodayIsATerm", "\"today\" \"type:image\"", {"today", "type:image"}, {}},
        ParseCase{"TypeLowerCased", "type:Image", {}, {T::type("image")}},
        ParseCase{"LastTypeWins", "type:image type:text", {}, {T::type("text")}},
        ParseCase{"LastTypeMovesToTheEnd", "type:image app:Safari type:text", {}, {T::app("Safari"), T::type("text")}},
        ParseCase{"TokensInOrder",
                  "app:Safari today type:image app:Mail",
                  {},
                  {T::app("Safari"), T::today(), T::type("image"), T::app("Mail")}},
        ParseCase{"DuplicateAppsStay", "app:Mail app:Mail", {}, {T::app("Mail"), T::app("Mail")}},
        ParseCase{"SnippetOnce", "is:snippet IS:Snippet", {}, {T::snippet()}},
        ParseCase{"UnknownKeysAndEmptyValuesAreTerms",
                  "is:pinned foo:bar type: app: :x",
                  {"is:pinned", "foo:bar", "type:", "app:", ":x"},
                  {}},
        ParseCase{"ValueSplitAtTheFirstColon", "app:a:b", {}, {T::app("a:b")}},
        ParseCase{"QuotedValueDoesNotJoinItsKey", "app:\"Google Chrome\"", {"app:", "Google Chrome"}, {}},
        ParseCase{"UnclosedQuoteRunsToTheEnd", "a \"b  today", {"a", "b  today"}, {}},
        ParseCase{"QuoteInsideAWordSplitsIt", "ab\"cd\"ef", {"ab", "cd", "ef"}, {}},
        ParseCase{"TabLineFeedAndReturnSplit", "a\tb\nc\rd", {"a", "b", "c", "d"}, {}},
        ParseCase{"CrLfAndNoBreakSpaceDoNotSplit", "a\r\nb c\u00A0d", {"a\r\nb", "c\u00A0d"}, {}},
        ParseCase{"TypographicQuotesAreCharacters", "\u201Cab cd\u201D", {"\u201Cab", "cd\u201D"}, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(SearchQuery, EmptyInputsGiveTheEmptyQuery)
{
    for (const QString& input : {QString(), QStringLiteral("   "), QStringLiteral("\"\""), QStringLiteral("\t\n")}) {
        EXPECT_EQ(SearchQueryParser::parse(input), SearchQuery::empty());
        EXPECT_TRUE(SearchQueryParser::parse(input).isEmpty());
    }
    EXPECT_FALSE(SearchQueryParser::parse(u"x").isEmpty());
    // Hashing agrees with equality.
    EXPECT_EQ(qHash(SearchQueryParser::parse(u"a app:X")), qHash(SearchQuery{{"a"}, {T::app("X")}}));
    EXPECT_EQ(QSet<SearchToken>({T::app("X"), T::app("X"), T::type("X")}).size(), 2);
}

TEST(SearchHighlight, RangesAreUtf16OffsetsOfCaselessMatches)
{
    struct Case {
        QString needle;
        QString haystack;
        QList<TextRange> ranges;
    } cases[] = {
        {"ab", "xAbyaB", {{1, 3}, {4, 6}}},
        {"", "abc", {}},
        {"a", "", {}},
        // Never overlapping: two of four.
        {"aa", "aaaa", {{0, 2}, {2, 4}}},
        {"aa", "aaa", {{0, 2}}},
        // Full folding: "ß" matches "SS" and takes its one unit.
        {"SS", "Straße", {{4, 5}}},
        // Canonically equivalent forms, either way round, over the original units.
        {"e\u0301", "caf\u00E9!", {{3, 4}}},
        {"\u00C9", "cafe\u0301", {{3, 5}}},
        // Diacritics stay apart, and no match ends inside a character.
        {"e", "caf\u00E9", {}},
        {"e", "cafe\u0301", {}},
        // Beyond U+FFFF: offsets count surrogate pairs as two.
        {"\U0001D400b", "\U0001F600\U0001D400B", {{2, 5}}},
        {"\U00010428", "x\U00010400", {{1, 3}}},  // Deseret capital and small letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchHighlight::ranges(c.needle, c.haystack), c.ranges)
            << c.needle.toStdString() << " in " << c.haystack.toStdString();
}

TEST(SearchHighlight, DisplaySourceChoosesTheFallbackOnlyWhenItHoldsTheNeedle)
{
    const QString title = QStringLiteral("Untitled");
    const QString fallback = QStringLiteral("\nneedle  word");
    EXPECT_EQ(SearchHighlight::displaySource(QStringLiteral("A needle"), fallback, u"needle"), "A needle");
    EXPECT_EQ(SearchHighlight::displaySource(title, fallback, u"NEEDLE"), "needle word");
    EXPECT_EQ(SearchHighlight::displaySource(title, QStringLiteral(" a\t\u2003b\r\nneedle "), u"needle"), "a b needle");
    EXPECT_EQ(SearchHighlight::displaySource(title, std::nullopt, u"needle"), title);
    EXPECT_EQ(SearchHighlight::displaySource(title, QStringLiteral("other"), u"needle"), title);
    EXPECT_EQ(SearchHighlight::displaySource(title, fallback, u""), title);
}

}  // namespace
