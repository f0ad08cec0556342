// The dictionary text parser on samples of the two layouts it reads.
#include "NebrikCore/Translation/SystemDictionaryParser.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikCore;
namespace Parser = SystemDictionaryParser;
namespace Detail = SystemDictionaryParser::Detail;
using Entry = DictionaryEntry;

QStringList phoneticValues(const Entry& entry)
{
    QStringList result;
    for (const Entry::Phonetic& p : entry.phonetics) {
        EXPECT_TRUE(p.label.isEmpty());
        result << p.value;
    }
    return result;
}

QStringList exampleTexts(const QList<Entry::Example>& examples)
{
    QStringList result;
    for (const Entry::Example& e : examples)
        result << e.text;
    return result;
}

TEST(SystemDictionaryParser, HeadwordPronunciationAndPartOfSpeech)
{
    const Entry blank = Parser::parse(" \n\t ", "apple");
    EXPECT_EQ(blank, (Entry{"apple", {}, {}, {}, {}}));
    EXPECT_TRUE(blank.isEmpty());

    const Entry apple = Parser::parse("apple | ˈapəl | noun the round fruit of a tree", "Apple");
    EXPECT_EQ(apple.headword, "apple");
    EXPECT_EQ(phoneticValues(apple), QStringList({"ˈapəl"}));
    ASSERT_EQ(apple.senses.size(), 1);
    EXPECT_EQ(apple.senses[0].partOfSpeech, "noun");
    EXPECT_EQ(apple.senses[0].definition, "the round fruit of a tree");

    const Entry run = Parser::parse("run 2 | rʌn | verb move fast", "run");
    EXPECT_EQ(phoneticValues(run), QStringList({"rʌn"}));
    EXPECT_EQ(run.senses.at(0).partOfSpeech, "verb");

    EXPECT_EQ(phoneticValues(Parser::parse("| ˈapəl, ˈæpəl | noun fruit", "x")), QStringList({"ˈapəl", "ˈæpəl"}));
    EXPECT_EQ(Detail::pronunciation("| ˈapəl noun", "apple"),
              (std::pair<QList<Entry::Phonetic>, QString>{{}, "| ˈapəl noun"}));

    // Nothing recognised: the whole text is one sense's definition.
    const Entry plain = Parser::parse("something else entirely", "word");
    EXPECT_EQ(plain.headword, "word");
    ASSERT_EQ(plain.senses.size(), 1);
    EXPECT_EQ(plain.senses[0].definition, "something else entirely");
    EXPECT_EQ(plain.senses[0].partOfSpeech, "");
}

TEST(SystemDictionaryParser, PinyinFollowsOnlyAChineseHeadword)
{
    const Entry zhong = Parser::parse("中 zhōng 名 ① 中心。例句一。例句二 ② 里面", "中");
    EXPECT_EQ(phoneticValues(zhong), QStringList({"zhōng"}));
    ASSERT_EQ(zhong.senses.size(), 2);
    EXPECT_EQ(zhong.senses[0].partOfSpeech, "名");
    EXPECT_EQ(zhong.senses[0].definition, "中心。");
    EXPECT_EQ(exampleTexts(zhong.senses[0].examples), QStringList({"例句一", "例句二"}));
    EXPECT_EQ(zhong.senses[1].definition, "里面");

    const Entry numbered = Parser::parse("中 zhong1 名 中心", "中");
    EXPECT_TRUE(numbered.phonetics.isEmpty());
    ASSERT_EQ(numbered.senses.size(), 1);
    EXPECT_TRUE(numbered.senses[0].definition.startsWith("zhong1"));
    EXPECT_TRUE(Parser::parse("run zhong verb move", "run").phonetics.isEmpty());

    // Without a circled number the whole text after the part of speech is the definition.
    const Entry unnumbered = Parser::parse("中 zhōng 名 中心。例句一。例句二", "中");
    ASSERT_EQ(unnumbered.senses.size(), 1);
    EXPECT_EQ(unnumbered.senses[0].definition, "中心。例句一。例句二");
    EXPECT_TRUE(unnumbered.senses[0].examples.isEmpty());
}

TEST(SystemDictionaryParser, WordFormsInParentheses)
{
    const Entry run =
        Parser::parse("run | rʌn | verb (runs, running; past ran; past participle run) 1 move fast", "run");
    EXPECT_EQ(run.forms,
              (QList<Entry::WordForm>{{"", "runs"}, {"", "running"}, {"past", "ran"}, {"past participle", "run"}}));
    ASSERT_EQ(run.senses.size(), 1);
    EXPECT_EQ(run.senses[0].partOfSpeech, "verb");
    EXPECT_EQ(run.senses[0].definition, "move fast");

    const struct {
        QString inner;
        QList<Entry::WordForm> forms;
    } cases[] = {
        {"past; ran", {{"past", "ran"}}},
        {"plural; geese, ganders", {{"plural", "geese"}, {"", "ganders"}}},
        {"also run", {}},
        {QString(41, 'x'), {}},
        {"informal", {{"", "informal"}}},
        {", comparative wetter, ; superlative | ˈwɛtɪst | wettest",
         {{"comparative", "wetter"}, {"superlative", "wettest"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Detail::formItems(c.inner), c.forms) << c.inner.toStdString();

    const QString unclosed = "(runs, running 1 move fast";
    EXPECT_EQ(Detail::wordForms(unclosed), (std::pair<QList<Entry::WordForm>, QString>{{}, unclosed}));
    EXPECT_EQ(Detail::matchingParenthesis("(a (b) c) d"), 8);
    EXPECT_EQ(Detail::matchingParenthesis("(a (b c"), -1);
}

TEST(SystemDictionaryParser, NumberedSensesWithExamplesAndSubsenses)
{
    const QList<Entry::Sense> fruit = Detail::senses("noun 1 a fruit: an apple | a pear 2 a tree");
    ASSERT_EQ(fruit.size(), 2);
    EXPECT_EQ(fruit[0].partOfSpeech, "noun");
    EXPECT_EQ(fruit[0].definition, "a fruit");
    EXPECT_EQ(exampleTexts(fruit[0].examples), QStringList({"an apple", "a pear"}));
    EXPECT_EQ(fruit[1].definition, "a tree");
    EXPECT_TRUE(fruit[1].examples.isEmpty());

    EXPECT_EQ(Detail::numberedChunks("page 10 of").size(), 1);
    EXPECT_FALSE(Detail::numberedChunks("page 10 of").first().isNumbered);
    EXPECT_EQ(Detail::numberedChunks("①名 中心"), QList<Detail::Chunk>({{"名 中心", "", true}}));

    // The part of speech is taken once, before the first number.
    const QList<Entry::Sense> mixed = Detail::senses("noun 1 a dog 2 a cat verb 1 to bark");
    ASSERT_EQ(mixed.size(), 3);
    EXPECT_EQ(mixed[1].definition, "a cat verb");
    for (const Entry::Sense& s : mixed)
        EXPECT_EQ(s.partOfSpeech, "noun");

    EXPECT_EQ(Detail::senses("a fruit • a tree").at(0).definition, "a fruit");
    EXPECT_EQ(Detail::leadingPartOfSpeech("nouns and more"), (std::pair<QString, QString>{"noun", "s and more"}));

    const auto [definition, examples] = Detail::definitionAndExamples("x: aa | b | cc | dd. | ee", false);
    EXPECT_EQ(definition, "x");
    EXPECT_EQ(exampleTexts(examples), QStringList({"aa", "cc", "dd"}));
    // The bar rule cuts after the last full stop before the first bar.
    const auto [barDefinition, barExamples] = Detail::definitionAndExamples("甲。乙。例一 | 例二", false);
    EXPECT_EQ(barDefinition, "甲。乙。");
    EXPECT_EQ(exampleTexts(barExamples), QStringList({"例一", "例二"}));
}

TEST(SystemDictionaryParser, PhrasesAndTheTailAreSeparated)
{
    const Entry entry = Parser::parse(
        "run verb 1 move fast: run home PHRASAL VERBS run into: meet by chance. run out: use up. "
        "PHRASES on the run: escaping. x: one word. a b: too short. no colon here. in the long run | rʌn |: "
        "eventually. run [with obj] riot: behave wildly. run a mile: avoid. run dry: empty. "
        "DERIVATIVES runner: a person. ORIGIN Old English",
        "run");
    ASSERT_EQ(entry.senses.size(), 1);
    EXPECT_EQ(entry.senses[0].definition, "move fast");
    EXPECT_EQ(exampleTexts(entry.senses[0].examples), QStringList({"run home"}));
    QStringList phrases;
    for (const Entry::Phrase& p : entry.phrases) {
        EXPECT_TRUE(p.meaning.isEmpty());
        EXPECT_EQ(p.translation, std::nullopt);
        phrases << p.text;
    }
    // PHRASES first, whatever the order in the text; six at most; nothing after DERIVATIVES.
    EXPECT_EQ(phrases, QStringList({"on the run", "in the long run", "run riot", "run a mile", "run dry", "run into"}));
    EXPECT_EQ(Detail::split("a ORIGIN b USAGE c", {"USAGE", "ORIGIN"}),
              (std::pair<QString, QString>{"a", "ORIGIN b USAGE c"}));
    EXPECT_EQ(Detail::split(" a b ", {"Z"}), (std::pair<QString, QString>{" a b ", ""}));
    EXPECT_TRUE(Parser::parse("word noun thing ORIGIN from PHRASES a b: c", "word").phrases.isEmpty());
}

}  // namespace
