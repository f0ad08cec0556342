#pragma once
// What a dictionary says about one word: its pronunciations, word forms, senses
// with examples, and phrases, with optional translations of the senses,
// examples and phrases into the user's language. A plain value.
//
// JSON: one key per field, named after it; "translation" is left out when
// absent (a missing key or null reads as absent); every other key is required,
// with its JSON type. Unknown keys are ignored.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace NebrikCore {

struct DictionaryEntry {
    struct Phonetic {
        // Empty when the source names none.
        QString label;
        QString value;
        friend bool operator==(const Phonetic&, const Phonetic&) = default;
        QJsonObject toJson() const;
        static Phonetic fromJson(const QJsonValue& value);
    };
    struct WordForm {
        // Such as "past participle"; may be empty.
        QString label;
        QString value;
        friend bool operator==(const WordForm&, const WordForm&) = default;
        QJsonObject toJson() const;
        static WordForm fromJson(const QJsonValue& value);
    };
    struct Example {
        QString text;
        std::optional<QString> translation;
        friend bool operator==(const Example&, const Example&) = default;
        QJsonObject toJson() const;
        static Example fromJson(const QJsonValue& value);
    };
    struct Sense {
        QString partOfSpeech;
        QString definition;
        QList<Example> examples;
        std::optional<QString> translation;
        friend bool operator==(const Sense&, const Sense&) = default;
        QJsonObject toJson() const;
        static Sense fromJson(const QJsonValue& value);
    };
    struct Phrase {
        QString text;
        // In the dictionary's language; empty when none is known.
        QString meaning;
        std::optional<QString> translation;
        friend bool operator==(const Phrase&, const Phrase&) = default;
        QJsonObject toJson() const;
        static Phrase fromJson(const QJsonValue& value);
    };

    QString headword;
    QList<Phonetic> phonetics;
    QList<WordForm> forms;
    QList<Sense> senses;
    QList<Phrase> phrases;

    // Nothing but (at most) a headword.
    bool isEmpty() const;
    // Some sense, or else some phrase, has a translation (an empty one counts).
    bool isBilingual() const;
    // The examples of all senses in sense order.
    QList<Example> allExamples() const;

    friend bool operator==(const DictionaryEntry&, const DictionaryEntry&) = default;

    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError.
    static DictionaryEntry fromJson(const QJsonValue& value);
};

}  // namespace NebrikCore
