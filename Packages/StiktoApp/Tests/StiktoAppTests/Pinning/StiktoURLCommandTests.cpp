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
        GrammarCase{"Clipboard", "stikto://clipboard", Command::pinClipboard()},
        GrammarCase{"New", "stikto://new", Command::compose()},
        GrammarCase{"Toggle", "stikto://toggle", Command::toggleAll()},
        GrammarCase{"Reopen", "stikto://reopen", Command::reopenClosed()},
        GrammarCase{"Open", "stikto://open", Command::showMainWindow(Section::desktop)},
        GrammarCase{"Desktop", "stikto://desktop", Command::showMainWindow(Section::desktop)},
        GrammarCase{"History", "stikto://history", Command::showMainWindow(Section::history)},
        GrammarCase{"Favorites", "stikto://favorites", Command::showMainWindow(Section::favorites)},
        GrammarCase{"FavoriteSingular", "stikto://favorite", std::nullopt},
        GrammarCase{"WordsRunTogether", "stikto://pinclipboard", std::nullopt},
        GrammarCase{"UnknownWord", "stikto://quit", std::nullopt}, GrammarCase{"EmptyWord", "stikto://", std::nullopt},
        GrammarCase{"WordInCapitals", "stikto://CLIPBOARD", Command::pinClipboard()},
        GrammarCase{"WordInMixedCase", "stikto://ReOpen", Command::reopenClosed()},
        GrammarCase{"WithoutHost", "stikto:reopen", Command::reopenClosed()},
        GrammarCase{"HostWithSlash", "stikto://reopen/", Command::reopenClosed()},
        GrammarCase{"PathAfterHostIgnored", "stikto://history/more/parts", Command::showMainWindow(Section::history)},
        GrammarCase{"EmptyHostPathWord", "stikto:///toggle/", Command::toggleAll()},
        GrammarCase{"PathWithTwoParts", "stikto:toggle/more", std::nullopt},
        GrammarCase{"OpenIgnoresItsQuery", "stikto://open?section=history", Command::showMainWindow(Section::desktop)},
        GrammarCase{"ItemlessCommandIgnoresItems", "stikto://clipboard?text=x", Command::pinClipboard()}));

INSTANTIATE_TEST_SUITE_P(Schemes, URLCommandGrammar,
                         ::testing::Values(GrammarCase{"LocalScheme", "stikto-local://clipboard",
                                                       Command::pinClipboard()},
                                           GrammarCase{"SchemeInCapitals", "STIKTO://new", Command::compose()},
                                           GrammarCase{"LocalSchemeMixedCase", "Stikto-Local:history",
                                                       Command::showMainWindow(Section::history)},
                                           GrammarCase{"OtherScheme", "https://clipboard", std::nullopt},
                                           GrammarCase{"FileScheme", "file:///clipboard", std::nullopt},
                                           GrammarCase{"SchemeLookalike", "stiktox://clipboard", std::nullopt},
                                           GrammarCase{"NoScheme", "clipboard", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Pin, URLCommandGrammar,
    ::testing::Values(
        GrammarCase{"WebPage", "stikto://pin?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1", Command::pinWebPage(example)},
        GrammarCase{"HttpInCapitals", "stikto://pin?url=HTTP://example.com/",
                    Command::pinWebPage(QUrl(QStringLiteral("HTTP://example.com/")))},
        GrammarCase{"UrlWinsOverText", "stikto://pin?text=hi&url=https://example.com/a%3Fb%3D1",
                    Command::pinWebPage(example)},
        GrammarCase{"FtpUrlWithTextRefused", "stikto://pin?url=ftp://example.com/&text=hi", std::nullopt},
        GrammarCase{"HostlessUrlWithTextRefused", "stikto://pin?url=https:/nohost&text=hi", std::nullopt},
        GrammarCase{"LocalFileUrlRefused", "stikto://pin?url=file:///etc/passwd", std::nullopt},
        GrammarCase{"JavascriptUrlRefused", "stikto://pin?url=javascript:alert(1)", std::nullopt},
        GrammarCase{"UnparsableUrlRefused", "stikto://pin?url=http://exa%20mple.com/&text=hi", std::nullopt},
        GrammarCase{"EmptyUrlFallsToText", "stikto://pin?url=&text=hi", Command::pinText(QStringLiteral("hi"))},
        GrammarCase{"ValuelessUrlFallsToText", "stikto://pin?url&text=hi", Command::pinText(QStringLiteral("hi"))},
        GrammarCase{"Text", "stikto:pin?text=Hello", Command::pinText(QStringLiteral("Hello"))},
        GrammarCase{"TextDecoded", "stikto://pin?text=a%20b%2Bc+d%26e%3D%C3%A9",
                    Command::pinText(QStringLiteral("a b+c+d&e=\u00e9"))},
        GrammarCase{"TextKeepsEqualsAfterFirst", "stikto://pin?text=a=b", Command::pinText(QStringLiteral("a=b"))},
        GrammarCase{"TextInvalidUtf8DoesNotCount", "stikto://pin?text=%FF", std::nullopt},
        GrammarCase{"TextNameWithCapital", "stikto://pin?Text=Hello", std::nullopt},
        GrammarCase{"FirstTextEmpty", "stikto://pin?text=&text=Hello", std::nullopt},
        GrammarCase{"SecondTextIgnored", "stikto://pin?text=one&text=two", Command::pinText(QStringLiteral("one"))},
        GrammarCase{"PercentEncodedName", "stikto://pin?%74ext=Hi", Command::pinText(QStringLiteral("Hi"))},
        GrammarCase{"NoItems", "stikto://pin", std::nullopt}, GrammarCase{"EmptyQuery", "stikto://pin?", std::nullopt},
        GrammarCase{"WordInCapitals", "stikto://PIN?text=x", Command::pinText(QStringLiteral("x"))}));

INSTANTIATE_TEST_SUITE_P(Group, URLCommandGrammar,
                         ::testing::Values(GrammarCase{"Named", "stikto://group?name=Work",
                                                       Command::switchGroup(QStringLiteral("Work"))},
                                           GrammarCase{"NameKeepsCaseAndSpaces", "stikto://group?name=My%20Work",
                                                       Command::switchGroup(QStringLiteral("My Work"))},
                                           GrammarCase{"NameWinsOverUngrouped", "stikto://group?ungrouped&name=Work",
                                                       Command::switchGroup(QStringLiteral("Work"))},
                                           GrammarCase{"EmptyNameAndUngrouped", "stikto://group?name=&ungrouped",
                                                       Command::switchGroup(std::nullopt)},
                                           GrammarCase{"UngroupedWithValue", "stikto://group?ungrouped=no",
                                                       Command::switchGroup(std::nullopt)},
                                           GrammarCase{"UngroupedInCapitals", "stikto://group?Ungrouped", std::nullopt},
                                           GrammarCase{"NoItems", "stikto://group", std::nullopt},
                                           GrammarCase{"OnlyEmptyName", "stikto://group?name=", std::nullopt}));

}  // namespace
}  // namespace StiktoApp
