#include "NebrikCore/Translation/DictionaryEntry.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>

namespace NebrikCore {

namespace Json = Platform::Json;

namespace {

template <typename T>
QJsonArray arrayOf(const QList<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return array;
}

template <typename T>
QList<T> listOf(const QJsonArray& array)
{
    QList<T> items;
    items.reserve(array.size());
    for (const QJsonValue element : array)
        items.append(T::fromJson(element));
    return items;
}

}  // namespace

QJsonObject DictionaryEntry::Phonetic::toJson() const
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

DictionaryEntry::Phonetic DictionaryEntry::Phonetic::fromJson(const QJsonValue& json)
{
    const Json::Reader reader(json);
    return {reader.string(u"label"), reader.string(u"value")};
}

QJsonObject DictionaryEntry::WordForm::toJson() const
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

DictionaryEntry::WordForm DictionaryEntry::WordForm::fromJson(const QJsonValue& json)
{
    const Json::Reader reader(json);
    return {reader.string(u"label"), reader.string(u"value")};
}

QJsonObject DictionaryEntry::Example::toJson() const
{
    QJsonObject object{{QStringLiteral("text"), text}};
    Json::putOptional(object, QStringLiteral("translation"), translation);
    return object;
}

DictionaryEntry::Example DictionaryEntry::Example::fromJson(const QJsonValue& json)
{
    const Json::Reader reader(json);
    return {reader.string(u"text"), reader.optionalString(u"translation")};
}

QJsonObject DictionaryEntry::Sense::toJson() const
{
    QJsonObject object{{QStringLiteral("partOfSpeech"), partOfSpeech},
                       {QStringLiteral("definition"), definition},
                       {QStringLiteral("examples"), arrayOf(examples)}};
    Json::putOptional(object, QStringLiteral("translation"), translation);
    return object;
}

DictionaryEntry::Sense DictionaryEntry::Sense::fromJson(const QJsonValue& json)
{
    const Json::Reader reader(json);
    return {reader.string(u"partOfSpeech"), reader.string(u"definition"), listOf<Example>(reader.array(u"examples")),
            reader.optionalString(u"translation")};
}

QJsonObject DictionaryEntry::Phrase::toJson() const
{
    QJsonObject object{{QStringLiteral("text"), text}, {QStringLiteral("meaning"), meaning}};
    Json::putOptional(object, QStringLiteral("translation"), translation);
    return object;
}

DictionaryEntry::Phrase DictionaryEntry::Phrase::fromJson(const QJsonValue& json)
{
    const Json::Reader reader(json);
    return {reader.string(u"text"), reader.string(u"meaning"), reader.optionalString(u"translation")};
}

bool DictionaryEntry::isEmpty() const
{
    return phonetics.isEmpty() && forms.isEmpty() && senses.isEmpty() && phrases.isEmpty();
}

bool DictionaryEntry::isBilingual() const
{
    for (const Sense& sense : senses) {
        if (sense.translation)
            return true;
    }
    for (const Phrase& phrase : phrases) {
        if (phrase.translation)
            return true;
    }
    return false;
}

QList<DictionaryEntry::Example> DictionaryEntry::allExamples() const
{
    QList<Example> result;
    for (const Sense& sense : senses)
        result.append(sense.examples);
    return result;
}

QJsonObject DictionaryEntry::toJson() const
{
    return {{QStringLiteral("headword"), headword},
            {QStringLiteral("phonetics"), arrayOf(phonetics)},
            {QStringLiteral("forms"), arrayOf(forms)},
            {QStringLiteral("senses"), arrayOf(senses)},
            {QStringLiteral("phrases"), arrayOf(phrases)}};
}

DictionaryEntry DictionaryEntry::fromJson(const QJsonValue& json)
{
    const Json::Reader reader(json);
    return {reader.string(u"headword"), listOf<Phonetic>(reader.array(u"phonetics")),
            listOf<WordForm>(reader.array(u"forms")), listOf<Sense>(reader.array(u"senses")),
            listOf<Phrase>(reader.array(u"phrases"))};
}

}  // namespace NebrikCore
