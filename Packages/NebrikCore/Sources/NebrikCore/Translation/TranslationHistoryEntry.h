#pragma once
// One remembered translation, and the rules applied to the history as a list:
// the search filter, pruning by age and count, and the test for a repeat.
// Values and pure functions: any thread.
//
// JSON: an object keyed by the field names; "sourceLanguage" is left out when
// absent (missing or null reads as absent); every other key is required.
// "createdAt" is written and read in the date form the caller passes, which the
// history store fixes.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikCore {

struct TranslationHistoryEntry {
    // Writes a date as JSON.
    using DateEncoder = std::function<QJsonValue(const QDateTime&)>;
    // Reads a date from JSON; throws Platform::Json::DecodingError when it cannot.
    using DateDecoder = std::function<QDateTime(const QJsonValue&)>;

    QString id;
    QString source;
    QString translation;
    // Absent when no source language was determined.
    std::optional<QString> sourceLanguage;
    QString targetLanguage;
    // The name of the engine that translated.
    QString engine;
    QDateTime createdAt;
    // The source is a single word.
    bool isWord = false;

    friend bool operator==(const TranslationHistoryEntry&, const TranslationHistoryEntry&) = default;

    QJsonObject toJson(const DateEncoder& encodeDate) const;
    // Throws Platform::Json::DecodingError.
    static TranslationHistoryEntry fromJson(const QJsonValue& value, const DateDecoder& decodeDate);
};

namespace TranslationHistoryPruning {

// The most entries the history keeps.
inline constexpr qsizetype maximumEntries = 2000;

// The entries, in their order, in whose source, translation or engine name the
// query (trimmed) occurs, ignoring case and diacritics; all of them for a blank
// query.
QList<TranslationHistoryEntry> filter(const QList<TranslationHistoryEntry>& entries, const QString& query);
// What the filter compares of one entry, folded once: a list searched at every
// keystroke keeps these beside its entries instead of folding them again.
struct SearchText {
    QString source;
    QString translation;
    QString engine;
};
SearchText searchText(const TranslationHistoryEntry& entry);
// The same filter over entries whose search texts were made before (one per
// entry, in the same order).
QList<TranslationHistoryEntry> filter(const QList<TranslationHistoryEntry>& entries, const QList<SearchText>& texts,
                                      const QString& query);
// The entries made at or after `now` minus `days` days (no limit for days of 0
// or less), newest first with equal dates in their given order, at most `cap`
// of them (a negative cap counts as 0).
QList<TranslationHistoryEntry> prune(QList<TranslationHistoryEntry> entries, const QDateTime& now, qint64 days,
                                     qint64 cap);
// The same source, translation, target language and engine.
bool isRepeat(const TranslationHistoryEntry& entry, const TranslationHistoryEntry& of);

}  // namespace TranslationHistoryPruning

}  // namespace NebrikCore
