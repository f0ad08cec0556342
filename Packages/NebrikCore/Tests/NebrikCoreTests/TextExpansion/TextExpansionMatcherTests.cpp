// Matching typed abbreviations to the snippets they expand to.
#include "NebrikCore/TextExpansion/TextExpansionMatcher.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace NebrikCore;

namespace NebrikCore {
void PrintTo(const TextExpansionMatch& match, std::ostream* os)
{
    *os << "clip " << match.clipID << " delete " << match.deleteCount;
}
}  // namespace NebrikCore

namespace {

using Match = std::optional<TextExpansionMatch>;

const TextExpansionConfig kConfig{true, QStringLiteral(";"), false};
const QList<TextExpansionTrigger> kTriggers = {{1, QStringLiteral("sig")}, {2, QStringLiteral("addr")}};

// Feeds each step; "<" is a backspace and "!" a reset. The results of the
// character steps, in order.
QList<Match> type(TextExpansionMatcher& matcher, const QStringList& steps)
{
    QList<Match> results;
    for (const QString& step : steps) {
        if (step == u"<")
            matcher.backspace();
        else if (step == u"!")
            matcher.reset();
        else
            results.append(matcher.feed(step));
    }
    return results;
}

Match last(TextExpansionMatcher& matcher, const QStringList& steps)
{
    return type(matcher, steps).last();
}

TEST(TextExpansionMatcher, MatchesTheEndOfWhatWasTyped)
{
    TextExpansionMatcher matcher(kConfig, kTriggers);
    EXPECT_EQ(type(matcher, {";", "s", "i", "g"}),
              (QList<Match>{std::nullopt, std::nullopt, std::nullopt, TextExpansionMatch{1, 4}}));

    struct Case {
        const char* name;
        QStringList steps;
        Match expected;
    } cases[] = {
        {"capitals", {";", "S", "I", "G"}, TextExpansionMatch{1, 4}},
        {"earlier characters", {"x", ";", "s", "i", "g"}, TextExpansionMatch{1, 4}},
        {"backspace", {";", "s", "i", "x", "<", "g"}, TextExpansionMatch{1, 4}},
        {"reset", {";", "s", "!", "i", "g"}, std::nullopt},
        {"long typing first",
         {"a", "b", "c", "d", "e", "f", "g", "h", ";", "a", "d", "d", "r"},
         TextExpansionMatch{2, 5}},
        {"no prefix", {"s", "i", "g"}, std::nullopt},
    };
    for (const Case& c : cases) {
        TextExpansionMatcher fresh(kConfig, kTriggers);
        EXPECT_EQ(last(fresh, c.steps), c.expected) << c.name;
    }
}

TEST(TextExpansionMatcher, CaseSensitivity)
{
    TextExpansionMatcher sensitive({true, QStringLiteral(";"), true}, kTriggers);
    EXPECT_EQ(last(sensitive, {";", "S", "I", "G"}), std::nullopt);
    EXPECT_EQ(last(sensitive, {";", "s", "i", "g"}), (TextExpansionMatch{1, 4}));
    // Full lower-case mapping without a locale: "İ" lower-cases to "i" + U+0307.
    TextExpansionMatcher dotted(kConfig, {{7, QStringLiteral("\u0130x")}});
    EXPECT_EQ(last(dotted, {";", "i\u0307", "X"}), (TextExpansionMatch{7, 3}));
}

TEST(TextExpansionMatcher, LongerTokensShadowAndWin)
{
    QList<TextExpansionTrigger> triggers = kTriggers;
    triggers.append({3, QStringLiteral("sig2")});
    TextExpansionMatcher matcher(kConfig, triggers);
    EXPECT_EQ(type(matcher, {";", "s", "i", "g", "2"}),
              (QList<Match>{std::nullopt, std::nullopt, std::nullopt, std::nullopt, TextExpansionMatch{3, 5}}));

    TextExpansionMatcher nested(kConfig, {{4, QStringLiteral("x")}, {5, QStringLiteral("a;x")}});
    EXPECT_EQ(last(nested, {";", "a", ";", "x"}), (TextExpansionMatch{5, 4}));

    TextExpansionMatcher twins(kConfig, {{8, QStringLiteral("dup")}, {9, QStringLiteral("DUP")}});
    EXPECT_EQ(last(twins, {";", "d", "u", "p"}), (TextExpansionMatch{8, 4}));
}

TEST(TextExpansionMatcher, CharactersAreGraphemeClustersComparedCanonically)
{
    // The trigger is stored decomposed, typed precomposed; the family emoji is one character.
    TextExpansionMatcher matcher(kConfig, {{6, QStringLiteral("cafe\u0301\U0001F468\u200D\U0001F469")}});
    EXPECT_EQ(last(matcher, {";", "c", "a", "f", "\u00E9", "\U0001F468\u200D\U0001F469"}), (TextExpansionMatch{6, 6}));
    // A multi-character prefix.
    TextExpansionMatcher prefixed({true, QStringLiteral("::"), false}, kTriggers);
    EXPECT_EQ(last(prefixed, {":", ":", "s", "i", "g"}), (TextExpansionMatch{1, 5}));
}

TEST(TextExpansionMatcher, BufferKeepsOnlyTheLongestTriggerLength)
{
    // An empty abbreviation never matches but still counts towards the length.
    TextExpansionMatcher matcher(kConfig, {{1, QStringLiteral("ab")}, {2, QString()}});
    type(matcher, {"1", "2", "3", "4", "5"});
    EXPECT_EQ(matcher.buffer(), (QStringList{"3", "4", "5"}));
    EXPECT_EQ(last(matcher, {";"}), std::nullopt);

    TextExpansionMatcher onlyEmpty(kConfig, {{2, QString()}});
    EXPECT_EQ(last(onlyEmpty, {";"}), std::nullopt);
    // Stored lengths count, before lower-casing: "İ" is one character.
    TextExpansionMatcher dotted(kConfig, {{1, QStringLiteral("\u0130\u0130")}});
    type(dotted, {"a", "b", "c", "d"});
    EXPECT_EQ(dotted.buffer().size(), 3);
}

TEST(TextExpansionMatcher, DisabledOrWithoutPrefixMatchesNothing)
{
    for (const TextExpansionConfig& config :
         {TextExpansionConfig{false, QStringLiteral(";"), false}, TextExpansionConfig{true, QString(), false}}) {
        TextExpansionMatcher matcher(config, kTriggers);
        EXPECT_EQ(type(matcher, {";", "s", "i", "g"}), QList<Match>(4, std::nullopt));
        EXPECT_TRUE(matcher.buffer().isEmpty());
    }
}

TEST(TextExpansionMatcher, UpdateReplacesEverythingAndEmptiesTheBuffer)
{
    TextExpansionMatcher matcher(kConfig, kTriggers);
    type(matcher, {";", "s", "i"});
    matcher.update(kConfig, kTriggers);
    EXPECT_TRUE(matcher.buffer().isEmpty());
    EXPECT_EQ(last(matcher, {"g"}), std::nullopt);

    matcher.update({true, QStringLiteral("#"), false}, {{4, QStringLiteral("x")}});
    EXPECT_EQ(last(matcher, {";", "s", "i", "g"}), std::nullopt);
    EXPECT_EQ(last(matcher, {"#", "x"}), (TextExpansionMatch{4, 2}));
    // The buffer is not emptied by a match.
    EXPECT_EQ(matcher.buffer(), (QStringList{"#", "x"}));
}

}  // namespace
