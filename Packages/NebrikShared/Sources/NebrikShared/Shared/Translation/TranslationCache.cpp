#include "NebrikShared/Shared/Translation/TranslationCache.h"

#include <QHashFunctions>

namespace NebrikShared {

size_t qHash(const TranslationCache::Key& key, size_t seed)
{
    // A missing source hashes apart from every code, the empty one included.
    return qHashMulti(seed, key.engine, key.source.has_value(), key.source.value_or(QString()), key.target, key.text);
}

TranslationCache::Key TranslationCache::key(const QString& engine, const NebrikCore::TranslationLanguagePair& pair,
                                            const QString& text)
{
    return {engine, pair.source, pair.target, text};
}

std::optional<TranslationCache::Entry>
TranslationCache::lookup(const QString& engine, const NebrikCore::TranslationLanguagePair& pair, const QString& text)
{
    const Key found = key(engine, pair, text);
    const auto entry = m_entries.constFind(found);
    if (entry == m_entries.constEnd())
        return std::nullopt;
    m_order.removeAt(m_order.indexOf(found));
    m_order.append(found);
    return *entry;
}

void TranslationCache::store(const QString& engine, const NebrikCore::TranslationLanguagePair& pair,
                             const QString& text, const QString& targetText,
                             const std::optional<QString>& sourceLanguage)
{
    const Key stored = key(engine, pair, text);
    m_entries.insert(stored, Entry{targetText, sourceLanguage});
    const qsizetype at = m_order.indexOf(stored);
    if (at >= 0)
        m_order.removeAt(at);
    m_order.append(stored);
    while (m_entries.size() > m_capacity && !m_order.isEmpty())
        m_entries.remove(m_order.takeFirst());
}

}  // namespace NebrikShared
