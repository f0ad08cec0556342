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
        {"no translation", "run", std::nullopt, false},
        {"a real translation", "run", QStringLiteral("correr"), true},
        {"same text", "run", QStringLiteral("run"), false},
        {"white space and line breaks", "move fast", QStringLiteral(" move\n fast\t"), false},
        {"full-width against half-width", "ABC 123", QStringLiteral("ＡＢＣ１２３"), false},
        {"full-width punctuation", "run, fast!", QStringLiteral("run，fast！"), false},
        {"letter case shows", "run", QStringLiteral("Run"), true},
        {"empty translation of a text", "run", QStringLiteral(""), true},
    };
    for (const Case& c : cases) {
        const std::optional<QString> shown = Content::shownTranslation(c.translation, c.source);
        EXPECT_EQ(shown.has_value(), c.shown) << c.name;
        if (shown)
            EXPECT_EQ(*shown, *c.translation) << c.name;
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
