// What the entry view shows: the echo rule of translations and the compact line.
#include "NebrikShared/Shared/Translation/DictionaryEntryContent.h"

#include <gtest/gtest.h>

namespace Content = NebrikShared::DictionaryEntryContent;
using NebrikCore::DictionaryEntry;

namespace {

TEST(DictionaryEntryEcho, HidesATranslationThatOnlyRepeatsItsSource)
{
    struct Case {
        const char* name;
        QString source;
        std::optional<QString> translation;
        bool shown;
    };
    const QList<Case> cases{
        {.name = "no translation", .source = "run", .translation = std::nullopt, .shown = false},
        {.name = "a real translation", .source = "run", .translation = QStringLiteral("correr"), .shown = true},
        {.name = "same text", .source = "run", .translation = QStringLiteral("run"), .shown = false},
        {.name = "white space and line breaks",
         .source = "move fast",
         .translation = QStringLiteral(" move\n fast\t"),
         .shown = false},
        {.name = "full-width against half-width",
         .source = "ABC 123",
         .translation = QStringLiteral("ＡＢＣ１２３"),
         .shown = false},
        {.name = "full-width punctuation",
         .source = "run, fast!",
         .translation = QStringLiteral("run，fast！"),
         .shown = false},
        {.name = "letter case shows", .source = "run", .translation = QStringLiteral("Run"), .shown = true},
        {.name = "empty translation of a text", .source = "run", .translation = QStringLiteral(""), .shown = true},
    };
    for (const Case& c : cases) {
        const std::optional<QString> shown = Content::shownTranslation(c.translation, c.source);
        EXPECT_EQ(shown.has_value(), c.shown) << c.name;
        if (shown) {
            EXPECT_EQ(*shown, *c.translation) << c.name;
        }
    }
}

TEST(DictionaryEntryCompact, ShowsTheFirstPronunciationAndTheFirstSense)
{
    DictionaryEntry entry;
    entry.headword = "run";
    EXPECT_EQ(Content::compactLine(entry), Content::CompactLine{});

    entry.phonetics = {{"US", "ɹˈʌn"}, {"", "rʌn"}};
    entry.senses = {{"noun", "a score", {}, std::nullopt}, {"verb", "move fast", {}, QStringLiteral("correr")}};
    EXPECT_EQ(Content::compactLine(entry), (Content::CompactLine{"ɹˈʌn", "noun", "a score"}));

    // The translation replaces the definition, even when it echoes it.
    entry.senses[0].translation = QStringLiteral("a score");
    EXPECT_EQ(Content::compactLine(entry).text, "a score");
    entry.senses[0].translation = QStringLiteral("una carrera");
    entry.senses[0].partOfSpeech.clear();
    EXPECT_EQ(Content::compactLine(entry), (Content::CompactLine{"ɹˈʌn", "", "una carrera"}));
}

}  // namespace
