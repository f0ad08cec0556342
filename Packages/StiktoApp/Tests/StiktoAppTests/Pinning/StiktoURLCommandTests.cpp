// The grammar of the application's URL commands: schemes, command words, query
// items and what yields no command.
#include "StiktoApp/Pinning/StiktoURLCommand.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using TestSupport::PrintTo;
using Command = StiktoURLCommand;
using Section = StiktoMainModel::Section;

struct GrammarCase {
    const char* name;
    const char* url;
    std::optional<Command> expected;
};

class URLCommandGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(URLCommandGrammar, Parses)
{
    const std::optional<Command> parsed = Command::parse(QUrl(QString::fromUtf8(GetParam().url)));
    ASSERT_EQ(parsed.has_value(), GetParam().expected.has_value())
        << (parsed ? parsed->caseName().toStdString() : std::string("no command"));
    if (parsed) {
        EXPECT_EQ(*parsed, *GetParam().expected) << parsed->caseName().toStdString();
    }
}

const QUrl example(QStringLiteral("https://example.com/a?b=1"));

INSTANTIATE_TEST_SUITE_P(
    Words, URLCommandGrammar,
    ::testing::Values(
        GrammarCase{.name = "Clipboard", .url = "stikto://clipboard", .expected = Command::pinClipboard()},
        GrammarCase{.name = "New", .url = "stikto://new", .expected = Command::compose()},
        GrammarCase{.name = "Toggle", .url = "stikto://toggle", .expected = Command::toggleAll()},
        GrammarCase{.name = "Reopen", .url = "stikto://reopen", .expected = Command::reopenClosed()},
        GrammarCase{.name = "Open", .url = "stikto://open", .expected = Command::showMainWindow(Section::desktop)},
        GrammarCase{.name = "Desktop",
                    .url = "stikto://desktop",
                    .expected = Command::showMainWindow(Section::desktop)},
        GrammarCase{.name = "History",
                    .url = "stikto://history",
                    .expected = Command::showMainWindow(Section::history)},
        GrammarCase{.name = "Favorites",
                    .url = "stikto://favorites",
                    .expected = Command::showMainWindow(Section::favorites)},
        GrammarCase{.name = "FavoriteSingular", .url = "stikto://favorite", .expected = std::nullopt},
        GrammarCase{.name = "WordsRunTogether", .url = "stikto://pinclipboard", .expected = std::nullopt},
        GrammarCase{.name = "UnknownWord", .url = "stikto://quit", .expected = std::nullopt},
        GrammarCase{.name = "EmptyWord", .url = "stikto://", .expected = std::nullopt},
        GrammarCase{.name = "WordInCapitals", .url = "stikto://CLIPBOARD", .expected = Command::pinClipboard()},
        GrammarCase{.name = "WordInMixedCase", .url = "stikto://ReOpen", .expected = Command::reopenClosed()},
        GrammarCase{.name = "WithoutHost", .url = "stikto:reopen", .expected = Command::reopenClosed()},
        GrammarCase{.name = "HostWithSlash", .url = "stikto://reopen/", .expected = Command::reopenClosed()},
        GrammarCase{.name = "PathAfterHostIgnored",
                    .url = "stikto://history/more/parts",
                    .expected = Command::showMainWindow(Section::history)},
        GrammarCase{.name = "EmptyHostPathWord", .url = "stikto:///toggle/", .expected = Command::toggleAll()},
        GrammarCase{.name = "PathWithTwoParts", .url = "stikto:toggle/more", .expected = std::nullopt},
        GrammarCase{.name = "OpenIgnoresItsQuery",
                    .url = "stikto://open?section=history",
                    .expected = Command::showMainWindow(Section::desktop)},
        GrammarCase{.name = "ItemlessCommandIgnoresItems",
                    .url = "stikto://clipboard?text=x",
                    .expected = Command::pinClipboard()}));

INSTANTIATE_TEST_SUITE_P(
    Schemes, URLCommandGrammar,
    ::testing::Values(
        GrammarCase{.name = "LocalScheme", .url = "stikto-local://clipboard", .expected = Command::pinClipboard()},
        GrammarCase{.name = "SchemeInCapitals", .url = "STIKTO://new", .expected = Command::compose()},
        GrammarCase{.name = "LocalSchemeMixedCase",
                    .url = "Stikto-Local:history",
                    .expected = Command::showMainWindow(Section::history)},
        GrammarCase{.name = "OtherScheme", .url = "https://clipboard", .expected = std::nullopt},
        GrammarCase{.name = "FileScheme", .url = "file:///clipboard", .expected = std::nullopt},
        GrammarCase{.name = "SchemeLookalike", .url = "stiktox://clipboard", .expected = std::nullopt},
        GrammarCase{.name = "NoScheme", .url = "clipboard", .expected = std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Pin, URLCommandGrammar,
    ::testing::Values(
        GrammarCase{.name = "WebPage",
                    .url = "stikto://pin?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1",
                    .expected = Command::pinWebPage(example)},
        GrammarCase{.name = "HttpInCapitals",
                    .url = "stikto://pin?url=HTTP://example.com/",
                    .expected = Command::pinWebPage(QUrl(QStringLiteral("HTTP://example.com/")))},
        GrammarCase{.name = "UrlWinsOverText",
                    .url = "stikto://pin?text=hi&url=https://example.com/a%3Fb%3D1",
                    .expected = Command::pinWebPage(example)},
        GrammarCase{.name = "FtpUrlWithTextRefused",
                    .url = "stikto://pin?url=ftp://example.com/&text=hi",
                    .expected = std::nullopt},
        GrammarCase{.name = "HostlessUrlWithTextRefused",
                    .url = "stikto://pin?url=https:/nohost&text=hi",
                    .expected = std::nullopt},
        GrammarCase{.name = "LocalFileUrlRefused",
                    .url = "stikto://pin?url=file:///etc/passwd",
                    .expected = std::nullopt},
        GrammarCase{.name = "JavascriptUrlRefused",
                    .url = "stikto://pin?url=javascript:alert(1)",
                    .expected = std::nullopt},
        GrammarCase{.name = "UnparsableUrlRefused",
                    .url = "stikto://pin?url=http://exa%20mple.com/&text=hi",
                    .expected = std::nullopt},
        GrammarCase{.name = "EmptyUrlFallsToText",
                    .url = "stikto://pin?url=&text=hi",
                    .expected = Command::pinText(QStringLiteral("hi"))},
        GrammarCase{.name = "ValuelessUrlFallsToText",
                    .url = "stikto://pin?url&text=hi",
                    .expected = Command::pinText(QStringLiteral("hi"))},
        GrammarCase{.name = "Text",
                    .url = "stikto:pin?text=Hello",
                    .expected = Command::pinText(QStringLiteral("Hello"))},
        GrammarCase{.name = "TextDecoded",
                    .url = "stikto://pin?text=a%20b%2Bc+d%26e%3D%C3%A9",
                    .expected = Command::pinText(QStringLiteral("a b+c+d&e=\u00e9"))},
        GrammarCase{.name = "TextKeepsEqualsAfterFirst",
                    .url = "stikto://pin?text=a=b",
                    .expected = Command::pinText(QStringLiteral("a=b"))},
        GrammarCase{.name = "TextInvalidUtf8DoesNotCount", .url = "stikto://pin?text=%FF", .expected = std::nullopt},
        GrammarCase{.name = "TextOverlongUtf8DoesNotCount",
                    .url = "stikto://pin?text=a%C0%AFb",
                    .expected = std::nullopt},
        GrammarCase{.name = "TextEscapedSurrogateDoesNotCount",
                    .url = "stikto://pin?text=%ED%A0%80",
                    .expected = std::nullopt},
        GrammarCase{.name = "TextCutUtf8DoesNotCount", .url = "stikto://pin?text=ab%C3", .expected = std::nullopt},
        GrammarCase{.name = "TextLowerCaseEscapesAndLineBreaks",
                    .url = "stikto://pin?text=one%0atwo%0D%0Athree%c3%a9",
                    .expected = Command::pinText(QStringLiteral("one\ntwo\r\nthree\u00e9"))},
        GrammarCase{.name = "TextEscapedNulKept",
                    .url = "stikto://pin?text=a%00b",
                    .expected = Command::pinText(QStringView(u"a\0b", 3).toString())},
        GrammarCase{.name = "TextUnescapedCharactersOutsideAscii",
                    .url = "stikto://pin?text=\xc3\xa9t\xc3\xa9 \xf0\x9f\x93\x8c%21",
                    .expected = Command::pinText(QStringLiteral("\u00e9t\u00e9 \U0001F4CC!"))},
        GrammarCase{.name = "TextLonePercentIsAPercentSign",
                    .url = "stikto://pin?text=100%&x%4",
                    .expected = Command::pinText(QStringLiteral("100%"))},
        GrammarCase{.name = "TextBadEscapeIsKept",
                    .url = "stikto://pin?text=%zz%4g",
                    .expected = Command::pinText(QStringLiteral("%zz%4g"))},
        GrammarCase{.name = "TextNameWithCapital", .url = "stikto://pin?Text=Hello", .expected = std::nullopt},
        GrammarCase{.name = "FirstTextEmpty", .url = "stikto://pin?text=&text=Hello", .expected = std::nullopt},
        GrammarCase{.name = "SecondTextIgnored",
                    .url = "stikto://pin?text=one&text=two",
                    .expected = Command::pinText(QStringLiteral("one"))},
        GrammarCase{.name = "PercentEncodedName",
                    .url = "stikto://pin?%74ext=Hi",
                    .expected = Command::pinText(QStringLiteral("Hi"))},
        GrammarCase{.name = "NoItems", .url = "stikto://pin", .expected = std::nullopt},
        GrammarCase{.name = "EmptyQuery", .url = "stikto://pin?", .expected = std::nullopt},
        GrammarCase{.name = "WordInCapitals",
                    .url = "stikto://PIN?text=x",
                    .expected = Command::pinText(QStringLiteral("x"))}));

INSTANTIATE_TEST_SUITE_P(
    Group, URLCommandGrammar,
    ::testing::Values(
        GrammarCase{.name = "Named",
                    .url = "stikto://group?name=Work",
                    .expected = Command::switchGroup(QStringLiteral("Work"))},
        GrammarCase{.name = "NameKeepsCaseAndSpaces",
                    .url = "stikto://group?name=My%20Work",
                    .expected = Command::switchGroup(QStringLiteral("My Work"))},
        GrammarCase{.name = "NameWinsOverUngrouped",
                    .url = "stikto://group?ungrouped&name=Work",
                    .expected = Command::switchGroup(QStringLiteral("Work"))},
        GrammarCase{.name = "EmptyNameAndUngrouped",
                    .url = "stikto://group?name=&ungrouped",
                    .expected = Command::switchGroup(std::nullopt)},
        GrammarCase{.name = "UngroupedWithValue",
                    .url = "stikto://group?ungrouped=no",
                    .expected = Command::switchGroup(std::nullopt)},
        GrammarCase{.name = "UngroupedInCapitals", .url = "stikto://group?Ungrouped", .expected = std::nullopt},
        GrammarCase{.name = "NoItems", .url = "stikto://group", .expected = std::nullopt},
        GrammarCase{.name = "OnlyEmptyName", .url = "stikto://group?name=", .expected = std::nullopt}));

// Named for the log without reading the query: a pin command by its word.
TEST(URLCommandDescription, NamesACaseOrThePinWordWithoutReadingAPinsQuery)
{
    const struct {
        const char* url;
        std::optional<QString> name;
    } cases[] = {
        {"stikto://pin?text=Hello", QStringLiteral("pin")},
        {"stikto://PIN?url=https://example.com/", QStringLiteral("pin")},
        {"stikto://group?ungrouped", QStringLiteral("switchGroup")},
        {"stikto://group", std::nullopt},
        {"stikto://history", QStringLiteral("showMainWindow")},
        {"stikto-local:clipboard?text=x", QStringLiteral("pinClipboard")},
        {"stikto://launch-rockets", std::nullopt},
        {"https://example.com/", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Command::describe(QUrl(QString::fromUtf8(c.url))), c.name) << c.url;
}

}  // namespace
}  // namespace StiktoApp
