#include "NebrikShared/Capture/Translation/TranslationCardDictionary.h"

namespace NebrikShared {

namespace {
int slot(TranslationCardDictionary::Side side)
{
    return side == TranslationCardDictionary::Side::target ? 1 : 0;
}
}  // namespace

const std::optional<NebrikCore::DictionaryEntry>& TranslationCardDictionary::entry(Side side) const
{
    return m_entries[slot(side)];
}

quint64 TranslationCardDictionary::begin(Side side)
{
    return ++m_generations[slot(side)];
}

bool TranslationCardDictionary::isCurrent(Side side, quint64 generation) const
{
    return m_generations[slot(side)] == generation;
}

bool TranslationCardDictionary::set(Side side, std::optional<NebrikCore::DictionaryEntry> entry)
{
    std::optional<NebrikCore::DictionaryEntry>& field = m_entries[slot(side)];
    if (field == entry)
        return false;
    field = std::move(entry);
    return true;
}

std::optional<NebrikCore::DictionaryEntry> TranslationCardDictionary::beginBilingual()
{
    const std::optional<NebrikCore::DictionaryEntry>& source = entry(Side::source);
    if (!source || m_loadingBilingual)
        return std::nullopt;
    m_loadingBilingual = true;
    return source;
}

bool TranslationCardDictionary::finishBilingual(const QString& headword, NebrikCore::DictionaryEntry bilingual)
{
    m_loadingBilingual = false;
    std::optional<NebrikCore::DictionaryEntry>& source = m_entries[slot(Side::source)];
    if (!source || source->headword != headword)
        return false;
    source = std::move(bilingual);
    return true;
}

}  // namespace NebrikShared
