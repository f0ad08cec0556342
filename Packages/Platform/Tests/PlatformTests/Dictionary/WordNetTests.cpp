// The WordNet reader: a small database written by the test (licence lines,
// byte order, offsets, exception lists, suffix rules) and the installed one.
#include "Platform/Dictionary/WordNet.h"

#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using Platform::WordNet;

namespace {

using TestSupport::PrintTo;

// Writes data.<pos> from (key, data line without offset) pairs and index.<pos>
// pointing at them, behind licence lines that would sort before any lemma.
class SmallDatabase {
public:
    SmallDatabase()
    {
        for (const char* pos : {"noun", "verb", "adj", "adv"}) {
            m_data[pos] = "  1 licence line of the data file  \n";
            m_index[pos];
        }
    }

    // A synset of one part of speech; answers its byte offset.
    qint64 synset(const char* pos, const QByteArray& words, const QByteArray& gloss)
    {
        QByteArray& data = m_data[pos];
        const qint64 offset = data.size();
        data += QByteArray::number(offset).rightJustified(8, '0') + " 00 " + posLetter(pos) + ' ' + words + " 000 | " +
                gloss + "  \n";
        return offset;
    }
    // An index line of a lemma with its synsets, most frequent first.
    void lemma(const char* pos, const QByteArray& lemma, const QList<qint64>& offsets)
    {
        QByteArray line = lemma + ' ' + posLetter(pos) + ' ' + QByteArray::number(offsets.size()) + " 1 @ " +
                          QByteArray::number(offsets.size()) + " 0";
        for (const qint64 offset : offsets)
            line += ' ' + QByteArray::number(offset).rightJustified(8, '0');
        m_index[pos][lemma] = line + "  \n";
    }
    void exception(const char* pos, const QByteArray& line) { m_exceptions[pos] += line + '\n'; }

    QString write()
    {
        for (auto& [pos, lines] : m_index) {
            // Licence lines begin with two blanks and would sort first.
            QByteArray index = "  1 This software and database is being provided  \n  2 under a licence.  \n";
            for (const auto& [key, line] : lines)
                index += line;
            writeFile(QStringLiteral("index.") + pos, index);
            writeFile(QStringLiteral("data.") + pos, m_data[pos]);
            writeFile(pos + QStringLiteral(".exc"), m_exceptions[pos]);
        }
        return m_folder.path();
    }

private:
    static char posLetter(const QString& pos)
    {
        return pos == QLatin1String("noun") ? 'n' : pos == QLatin1String("verb") ? 'v' : pos == "adj" ? 'a' : 'r';
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_folder;
    std::map<QString, QByteArray> m_data;
    // Kept in byte order, as WordNet's are.
    std::map<QString, std::map<QByteArray, QByteArray>> m_index;
    std::map<QString, QByteArray> m_exceptions;
};

class WordNetSmall : public ::testing::Test {
protected:
    void SetUp() override
    {
        const qint64 runNoun = db.synset("noun", "01 run 0", "a score in baseball; \"he scored a run\"");
        const qint64 runVerb1 = db.synset("verb", "02 run 0 scat 0", "move fast; \"don't run\"; \"they ran\"");
        const qint64 runVerb2 = db.synset("verb", "01 run 1", "be operating");
        const qint64 across = db.synset("verb", "01 run_across 0", "come upon by chance; \"I ran across it\"");
        const qint64 away = db.synset("verb", "01 run_away 0", "flee");
        const qint64 box = db.synset("noun", "01 box 0", "a container");
        const qint64 paris = db.synset("noun", "01 Paris 0", "the capital of France");
        const qint64 fast = db.synset("adj", "01 fast(a) 0", "acting quickly");
        db.lemma("noun", "box", {box});
        db.lemma("noun", "paris", {paris});
        db.lemma("noun", "run", {runNoun});
        db.lemma("noun", "runner", {runNoun});
        db.lemma("verb", "run", {runVerb1, runVerb2});
        db.lemma("verb", "run_across", {across});
        db.lemma("verb", "run_away", {away});
        db.lemma("verb", "runnel", {away});
        db.lemma("adj", "fast", {fast});
        db.exception("verb", "ran run");
        db.exception("verb", "running run");
        folder = db.write();
    }

    SmallDatabase db;
    QString folder;
};

TEST_F(WordNetSmall, LeadsWordsToTheirLemmas)
{
    const WordNet wordNet(folder);
    struct Case {
        const char* name;
        QString word;
        std::optional<QString> lemma;
    };
    const QList<Case> cases{
        {"exception list", "ran", "run"},
        {"exception before the word itself", "running", "run"},
        {"lemma as it stands", "runner", "runner"},
        {"upper case is lowered", "RUN", "run"},
        {"noun suffix rule", "boxes", "box"},
        {"verb suffix rule", "runs", "run"},
        {"adjective suffix rule", "faster", "fast"},
        {"blank turns into underscore", "run across", "run_across"},
        {"unknown word", "zebra", std::nullopt},
        {"empty word", "", std::nullopt},
        {"CJK word", QStringLiteral("你好"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordNet.lemma(c.word), c.lemma) << c.name;
}

TEST_F(WordNetSmall, AnEntryHasTheSynsetsFormsAndPhrasesInWordNetsOrder)
{
    const std::optional<WordNet::Entry> entry = WordNet(folder).entry(u"ran");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->headword, "run");
    ASSERT_EQ(entry->synsets.size(), 3);
    EXPECT_EQ(entry->synsets[0].partOfSpeech, WordNet::PartOfSpeech::noun);
    EXPECT_EQ(entry->synsets[1].partOfSpeech, WordNet::PartOfSpeech::verb);
    EXPECT_EQ(entry->synsets[1].words, (QStringList{"run", "scat"}));
    EXPECT_EQ(entry->synsets[1].gloss, "move fast; \"don't run\"; \"they ran\"");
    EXPECT_EQ(entry->synsets[2].gloss, "be operating");
    EXPECT_EQ(entry->irregularForms, (QStringList{"ran", "running"}));
    // "runner" and "runnel" begin with "run" but are single words.
    ASSERT_EQ(entry->phrases.size(), 2);
    EXPECT_EQ(entry->phrases[0], (WordNet::Phrase{"run across", "come upon by chance; \"I ran across it\""}));
    EXPECT_EQ(entry->phrases[1].text, "run away");

    EXPECT_EQ(WordNet(folder).entry(u"run", 1)->phrases.size(), 1);
}

TEST_F(WordNetSmall, TheHeadwordKeepsWordNetsSpellingAndLosesTheAdjectiveMarker)
{
    const WordNet wordNet(folder);
    EXPECT_EQ(wordNet.entry(u"paris")->headword, "Paris");
    const std::optional<WordNet::Entry> fast = wordNet.entry(u"fast");
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->synsets[0].words, QStringList{"fast"});
    EXPECT_EQ(fast->synsets[0].partOfSpeech, WordNet::PartOfSpeech::adjective);
}

TEST(WordNet, AMissingDatabaseAnswersNone)
{
    QTemporaryDir empty;
    const WordNet wordNet(empty.path());
    EXPECT_FALSE(wordNet.isAvailable());
    EXPECT_FALSE(wordNet.entry(u"run"));
    EXPECT_FALSE(wordNet.lemma(u"run"));
}

TEST(WordNetInstalled, LooksUpTheInstalledDatabase)
{
    const WordNet wordNet;
    ASSERT_TRUE(wordNet.isAvailable()) << "wordnet-base is not installed (scripts/setup)";
    struct Case {
        const char* name;
        QString word;
        std::optional<QString> lemma;
    };
    const QList<Case> cases{
        {"past tense", "ran", "run"},
        {"present participle", "running", "run"},
        {"irregular plural", "geese", "goose"},
        {"regular plural", "boxes", "box"},
        {"two words", "two words", std::nullopt},
        {"Chinese", QStringLiteral("你好"), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordNet.lemma(c.word), c.lemma) << c.name;

    const std::optional<WordNet::Entry> run = wordNet.entry(u"run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->headword, "run");
    EXPECT_EQ(run->synsets.size(), 16 + 41);
    EXPECT_TRUE(run->irregularForms.contains("ran"));
    EXPECT_EQ(run->phrases.size(), 6);
    EXPECT_EQ(run->phrases[1].text, "run across");
    // The last lemma of an index is found too.
    EXPECT_TRUE(wordNet.lemma(u"zymurgy"));
}

}  // namespace
