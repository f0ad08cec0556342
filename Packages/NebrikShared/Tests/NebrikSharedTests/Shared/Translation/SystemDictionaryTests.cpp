// Dictionary entries built from WordNet's structure: the gloss split into a
// definition and its examples, and the installed database's "run".
#include "NebrikShared/Shared/Translation/SystemDictionary.h"
#include "Platform/Dictionary/WordNet.h"

#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using NebrikCore::DictionaryEntry;
using NebrikShared::SystemDictionary;

namespace {

TEST(SystemDictionaryGloss, SplitsADefinitionFromItsQuotedExamples)
{
    struct Case {
        const char* name;
        QString gloss;
        SystemDictionary::Gloss split;
    };
    const QList<Case> cases{
        {"definition only", "be operating", {"be operating", {}}},
        {"two examples",
         "move fast; \"Don't run--you'll be out of breath\"; \"The children ran to the store\"",
         {"move fast", {"Don't run--you'll be out of breath", "The children ran to the store"}}},
        // A lone digit stays in the definition: there is no numbering to read.
        {"digit in the definition", "the number 3; \"3 is odd\"", {"the number 3", {"3 is odd"}}},
        {"at most three examples", "d; \"a\"; \"b\"; \"c\"; \"e\"", {"d", {"a", "b", "c"}}},
        {"attribution after an example", "x; \"to be or not\" - Shakespeare", {"x", {"to be or not"}}},
        {"unclosed quote", "y; \"open end", {"y", {"open end"}}},
        {"empty", "", {"", {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemDictionary::splitGloss(c.gloss), c.split) << c.name;
}

class SystemDictionaryInstalled : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wordNet.isAvailable()) << "wordnet-base is missing (scripts/setup)"; }
    Platform::WordNet wordNet;
};

TEST_F(SystemDictionaryInstalled, RunHasSensesExamplesFormsAndPhrases)
{
    int pronounced = 0;
    const SystemDictionary dictionary(wordNet, [&](const QString& headword) {
        ++pronounced;
        return headword == "run" ? QStringLiteral("ɹˈʌn") : QString();
    });
    const std::optional<DictionaryEntry> entry = dictionary.entry(u"run");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->headword, "run");
    EXPECT_EQ(entry->phonetics, (QList<DictionaryEntry::Phonetic>{{"", "ɹˈʌn"}}));
    EXPECT_EQ(pronounced, 1);
    EXPECT_EQ(entry->senses.first().partOfSpeech, "noun");
    EXPECT_EQ(entry->senses.last().partOfSpeech, "verb");
    const auto fast = std::find_if(entry->senses.begin(), entry->senses.end(), [](const DictionaryEntry::Sense& s) {
        return s.definition.startsWith("move fast by using one's feet");
    });
    ASSERT_NE(fast, entry->senses.end());
    EXPECT_EQ(fast->partOfSpeech, "verb");
    EXPECT_EQ(fast->definition, "move fast by using one's feet, with one foot off the ground at any given time");
    EXPECT_EQ(fast->examples, (QList<DictionaryEntry::Example>{{"Don't run--you'll be out of breath", std::nullopt},
                                                               {"The children ran to the store", std::nullopt}}));
    EXPECT_TRUE(entry->forms.contains(DictionaryEntry::WordForm{"", "ran"}));
    ASSERT_EQ(entry->phrases.size(), SystemDictionary::maximumPhrases);
    const auto across = std::find_if(entry->phrases.begin(), entry->phrases.end(),
                                     [](const DictionaryEntry::Phrase& p) { return p.text == "run across"; });
    ASSERT_NE(across, entry->phrases.end());
    EXPECT_EQ(across->meaning, "come together");
}

TEST_F(SystemDictionaryInstalled, OtherWordsHaveNoEntry)
{
    int pronounced = 0;
    const SystemDictionary dictionary(wordNet, [&](const QString&) {
        ++pronounced;
        return QString();
    });
    EXPECT_EQ(dictionary.entry(u"geese")->headword, "goose");
    for (const QString& word :
         {QStringLiteral("two words"), QStringLiteral("你好"), QStringLiteral(""), QStringLiteral("Schmetterling")})
        EXPECT_FALSE(dictionary.entry(word)) << word.toStdString();
    EXPECT_EQ(pronounced, 1);
}

TEST_F(SystemDictionaryInstalled, RawDefinitionIsTheGlossesAsPlainText)
{
    const SystemDictionary dictionary(wordNet, {});
    const std::optional<QString> raw = dictionary.rawDefinition(u"geese");
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->startsWith("noun: web-footed long-necked typically gregarious migratory aquatic birds"));
    EXPECT_FALSE(dictionary.rawDefinition(u""));
    EXPECT_FALSE(dictionary.rawDefinition(u"qzxv"));
}

TEST(SystemDictionaryUnread, AnEmptyWordReadsNothing)
{
    const Platform::WordNet wordNet(QStringLiteral("/nonexistent"));
    const SystemDictionary dictionary(wordNet, {});
    EXPECT_FALSE(dictionary.rawDefinition(u""));
    EXPECT_FALSE(dictionary.entry(u"  "));
}

TEST_F(SystemDictionaryInstalled, EspeakPronouncesTheHeadword)
{
    const SystemDictionary dictionary(wordNet);
    const std::optional<DictionaryEntry> entry = dictionary.entry(u"running");
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->phonetics.size(), 1);
    EXPECT_EQ(entry->phonetics.first(), (DictionaryEntry::Phonetic{"", "ɹˈʌn"}));
}

}  // namespace
