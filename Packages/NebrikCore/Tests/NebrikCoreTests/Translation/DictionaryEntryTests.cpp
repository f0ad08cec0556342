// Dictionary entries as values: what makes them empty or bilingual, their JSON
// form, and the texts sent for translation with the translations written back.
#include "NebrikCore/Translation/DictionaryBilingual.h"
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using namespace NebrikCore;
using Entry = DictionaryEntry;
namespace Json = Platform::Json;

Entry sample()
{
    return {"run",
            {{"", "rʌn"}},
            {{"past", "ran"}},
            {{"verb", "move fast", {{"run home", std::nullopt}, {"run away", "weglaufen"}}, "rennen"},
             {"noun", "", {{"a run", std::nullopt}}, std::nullopt}},
            {{"run into", "", std::nullopt}, {"run out", "", ""}}};
}

TEST(DictionaryEntry, EmptyBilingualAndAllExamples)
{
    Entry entry{"word", {}, {}, {}, {}};
    EXPECT_TRUE(entry.isEmpty());
    EXPECT_FALSE(entry.isBilingual());
    entry.phonetics = {{"", "wɜːd"}};
    EXPECT_FALSE(entry.isEmpty());
    EXPECT_FALSE((Entry{"word", {}, {{"", "words"}}, {}, {}}.isEmpty()));

    Entry onlyExample{"w", {}, {}, {{"", "d", {{"e", "t"}}, std::nullopt}}, {}};
    EXPECT_FALSE(onlyExample.isBilingual());
    onlyExample.senses[0].translation = "";
    EXPECT_TRUE(onlyExample.isBilingual());
    EXPECT_TRUE((Entry{"w", {}, {}, {}, {{"p", "", ""}}}.isBilingual()));

    Entry five{"w",
               {},
               {},
               {{"", "a", {{"1", std::nullopt}, {"2", std::nullopt}}, {}},
                {"", "b", {{"3", std::nullopt}, {"4", std::nullopt}, {"5", std::nullopt}}, {}}},
               {}};
    QStringList examples;
    for (const Entry::Example& e : five.allExamples())
        examples << e.text;
    EXPECT_EQ(examples, QStringList({"1", "2", "3", "4", "5"}));

    Entry capitalised = sample();
    capitalised.headword = "Run";
    EXPECT_NE(capitalised, sample());
    Entry emptyTranslation = sample();
    emptyTranslation.phrases[0].translation = "";
    EXPECT_NE(emptyTranslation, sample());
}

TEST(DictionaryEntry, JsonRoundTripsAndRequiresEveryKeyButTranslation)
{
    const QJsonObject json = sample().toJson();
    EXPECT_EQ(Entry::fromJson(Json::parse(Json::write(json))), sample());
    const QJsonObject secondSense = json.value("senses").toArray().at(1).toObject();
    EXPECT_FALSE(secondSense.contains("translation"));
    EXPECT_EQ(secondSense.keys(), QStringList({"definition", "examples", "partOfSpeech"}));

    // A null translation reads as absent.
    QJsonObject phrase{{"text", "run into"}, {"meaning", ""}, {"translation", QJsonValue::Null}};
    EXPECT_EQ(Entry::Phrase::fromJson(phrase).translation, std::nullopt);
    phrase.remove("meaning");
    EXPECT_THROW(Entry::Phrase::fromJson(phrase), Json::DecodingError);

    for (const QString& key : json.keys()) {
        QJsonObject missing = json;
        missing.remove(key);
        EXPECT_THROW(Entry::fromJson(missing), Json::DecodingError) << key.toStdString();
    }
    QJsonObject wrongType = json;
    wrongType.insert("phonetics", "rʌn");
    EXPECT_THROW(Entry::fromJson(wrongType), Json::DecodingError);
    QJsonObject extra = json;
    extra.insert("source", "somewhere");
    EXPECT_EQ(Entry::fromJson(extra), sample());
}

QStringList ids(const QList<TranslationRequest>& requests)
{
    QStringList result;
    for (const TranslationRequest& r : requests)
        result << r.id;
    return result;
}

TEST(DictionaryBilingual, IdsNameTheirPlaceAndTranslationsGoBackByThem)
{
    const QList<TranslationRequest> requests = DictionaryBilingual::requestTexts(sample());
    EXPECT_EQ(ids(requests),
              QStringList({"sense.0", "example.0.0", "example.0.1", "example.1.0", "phrase.0", "phrase.1"}));
    EXPECT_EQ(requests[0].text, "move fast");
    EXPECT_EQ(requests[3].text, "a run");
    EXPECT_TRUE(DictionaryBilingual::requestTexts({"w", {}, {}, {}, {}}).isEmpty());

    const Entry applied = DictionaryBilingual::applying({{"sense.0", ""},
                                                         {"sense.1", "Lauf"},
                                                         {"example.0.0", "nach Hause rennen"},
                                                         {"phrase.7", "x"},
                                                         {"phrase.0", "stoßen auf"}},
                                                        sample());
    EXPECT_EQ(applied.senses[0].translation, "rennen");
    EXPECT_EQ(applied.senses[1].translation, "Lauf");
    EXPECT_EQ(applied.senses[0].examples[0].translation, "nach Hause rennen");
    EXPECT_EQ(applied.senses[0].examples[1].translation, "weglaufen");
    EXPECT_EQ(applied.phrases[0].translation, "stoßen auf");
    EXPECT_EQ(applied.phrases[1].translation, "");
    EXPECT_EQ(applied.headword, "run");
    EXPECT_EQ(DictionaryBilingual::applying({{"phrase.7", "x"}}, sample()), sample());
}

}  // namespace
