#pragma once
// The translations of single text segments this process has made, so a
// segment already translated with the same engine and language pair is not
// sent again. Keyed by (engine id, source, target, text) with exact text
// equality: no trimming, case folding or normalising of codes. Holds at most
// `capacity` entries and forgets the least recently used first; a lookup hit
// and a repeated store both make an entry the most recent. Memory only.
//
// A value with no lock: its owner (the translation service, on the main
// thread) keeps every use exclusive. Both scans of the order are linear, which
// at a few hundred entries is cheaper than another index.
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared {

class TranslationCache {
public:
    struct Entry {
        QString targetText;
        std::optional<QString> sourceLanguage;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    explicit TranslationCache(int capacity = 256) : m_capacity(capacity) {}

    // The entry, now the most recently used; none changes nothing.
    std::optional<Entry> lookup(const QString& engine, const NebrikCore::TranslationLanguagePair& pair,
                                const QString& text);
    // Adds or replaces the entry, most recent, and evicts the oldest over capacity.
    void store(const QString& engine, const NebrikCore::TranslationLanguagePair& pair, const QString& text,
               const QString& targetText, const std::optional<QString>& sourceLanguage);

    int capacity() const { return m_capacity; }
    qsizetype count() const { return m_entries.size(); }

private:
    struct Key {
        QString engine;
        std::optional<QString> source;
        QString target;
        QString text;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed);
    static Key key(const QString& engine, const NebrikCore::TranslationLanguagePair& pair, const QString& text);

    int m_capacity;
    QHash<Key, Entry> m_entries;
    QList<Key> m_order;  // least recently used first
};

}  // namespace NebrikShared
