// History records: their JSON form with the date form the caller chooses, the
// search filter, pruning and the repeat test.
#include "NebrikCore/Translation/TranslationHistoryEntry.h"
#include "Platform/Json/JsonCodec.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikCore;
namespace Pruning = TranslationHistoryPruning;
using Entry = TranslationHistoryEntry;
namespace Json = Platform::Json;

const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00.000Z", Qt::ISODateWithMs);

Entry entry(const QString& id, const QString& source, const QString& translation, const QString& engine,
            qint64 secondsAgo = 0)
{
    return {id, source, translation, std::nullopt, "de", engine, now.addSecs(-secondsAgo), false};
}

QStringList ids(const QList<Entry>& entries)
{
    QStringList result;
    for (const Entry& e : entries)
        result << e.id;
    return result;
}

QJsonValue isoDate(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime readIsoDate(const QJsonValue& value)
{
    const QDateTime date = QDateTime::fromString(Json::toString(value), Qt::ISODateWithMs);
    if (!date.isValid())
        throw Json::DecodingError("bad date");
    return date;
}

TEST(TranslationHistoryEntry, JsonLeavesOutAnAbsentSourceLanguageAndRequiresEveryOtherKey)
{
    Entry withSource = entry("1", "Hello", "Hallo", "DeepL");
    withSource.sourceLanguage = "en";
    withSource.isWord = true;
    const QJsonObject json = withSource.toJson(isoDate);
    EXPECT_EQ(json.value("createdAt").toString(), "2026-03-01T12:00:00.000Z");
    EXPECT_EQ(Entry::fromJson(json, readIsoDate), withSource);

    const Entry without = entry("2", "Hello", "Hallo", "DeepL");
    EXPECT_FALSE(without.toJson(isoDate).contains("sourceLanguage"));
    EXPECT_EQ(Entry::fromJson(without.toJson(isoDate), readIsoDate), without);
    QJsonObject nullSource = json;
    nullSource.insert("sourceLanguage", QJsonValue::Null);
    EXPECT_EQ(Entry::fromJson(nullSource, readIsoDate).sourceLanguage, std::nullopt);

    for (const char* key : {"id", "source", "translation", "targetLanguage", "engine", "createdAt", "isWord"}) {
        QJsonObject missing = json;
        missing.remove(QLatin1String(key));
        EXPECT_THROW(Entry::fromJson(missing, readIsoDate), Json::DecodingError) << key;
    }
    QJsonObject wrongType = json;
    wrongType.insert("isWord", "yes");
    EXPECT_THROW(Entry::fromJson(wrongType, readIsoDate), Json::DecodingError);
}

TEST(TranslationHistoryPruning, FilterIgnoresCaseAndDiacriticsInSourceTranslationAndEngine)
{
    const QList<Entry> entries = {
        entry("1", "coffee", "café", "Apertium"),
        entry("2", "Straße", "street", "OpenAI"),
        entry("3", "bonjour", "hello", "DeepL"),
        entry("4", "text in de", "Text", "OpenAI"),
    };
    const struct {
        QString query;
        QStringList ids;
    } cases[] = {
        {"CAFE", {"1"}},
        {"  Café\n", {"1"}},
        {"deepl", {"3"}},
        {"STRASSE", {"2"}},
        {"de", {"3", "4"}},
        {"nothing", {}},
        {" \n\t", {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(Pruning::filter(entries, c.query)), c.ids) << c.query.toStdString();
    EXPECT_TRUE(Pruning::filter({}, "x").isEmpty());
}

TEST(TranslationHistoryPruning, PruneKeepsTheAgeLimitInclusiveSortsNewestFirstAndCaps)
{
    const qint64 week = 7 * 86400;
    const QList<Entry> aged = {entry("older", "a", "b", "e", week + 1), entry("edge", "a", "b", "e", week),
                               entry("new", "a", "b", "e", 0)};
    EXPECT_EQ(ids(Pruning::prune(aged, now, 7, 2000)), QStringList({"new", "edge"}));
    EXPECT_EQ(ids(Pruning::prune(aged, now, 0, 2000)), QStringList({"new", "edge", "older"}));
    EXPECT_EQ(ids(Pruning::prune(aged, now, -3, 2000)), QStringList({"new", "edge", "older"}));
    EXPECT_TRUE(Pruning::prune(aged, now, 0, 0).isEmpty());
    EXPECT_TRUE(Pruning::prune(aged, now, 0, -5).isEmpty());
    EXPECT_EQ(Pruning::prune(aged, now, std::numeric_limits<qint64>::max(), 2000).size(), 3);

    // Equal dates keep their given order.
    const QList<Entry> ties = {entry("a", "x", "y", "e", 10), entry("b", "x", "y", "e", 5),
                               entry("c", "x", "y", "e", 5)};
    EXPECT_EQ(ids(Pruning::prune(ties, now, 0, 10)), QStringList({"b", "c", "a"}));

    QList<Entry> many;
    for (int i = 0; i < 2500; ++i)
        many << entry(QString::number(i), "x", "y", "e", 2500 - i);
    const QList<Entry> kept = Pruning::prune(many, now, 0, Pruning::maximumEntries);
    ASSERT_EQ(kept.size(), 2000);
    EXPECT_EQ(kept.first().id, "2499");
    EXPECT_EQ(kept.last().id, "500");
}

TEST(TranslationHistoryPruning, ARepeatHasTheSameTextsTargetAndEngine)
{
    Entry first = entry("1", "Hello", "Hallo", "DeepL", 100);
    Entry later = entry("2", "Hello", "Hallo", "DeepL", 0);
    later.sourceLanguage = "en";
    later.isWord = true;
    EXPECT_TRUE(Pruning::isRepeat(later, first));
    later.engine = "OpenAI";
    EXPECT_FALSE(Pruning::isRepeat(later, first));
}

}  // namespace
