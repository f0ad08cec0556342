#pragma once
// A translation card's dictionary entries: one for the word in the source and
// one for the word in the first engine's translation, and whether the source's
// entry is being enriched with translations. A look-up is known by its
// generation: a later look-up on the same side retires the earlier, whose
// answer is then dropped. Changes answer whether they changed anything.
#include "NebrikCore/Translation/DictionaryEntry.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace NebrikShared {

class TranslationCardDictionary {
public:
    enum class Side { source, target };

    const std::optional<NebrikCore::DictionaryEntry>& entry(Side side) const;
    bool isLoadingBilingual() const { return m_loadingBilingual; }

    // A new look-up on the side: its generation.
    quint64 begin(Side side);
    bool isCurrent(Side side, quint64 generation) const;
    bool set(Side side, std::optional<NebrikCore::DictionaryEntry> entry);

    // The source's entry to enrich, unless there is none or one is loading
    // (it is loading from then on).
    std::optional<NebrikCore::DictionaryEntry> beginBilingual();
    // The enriched entry of `headword` came back: loading ends, and it replaces
    // the source's entry while that is still of the same word. Answers whether
    // it did.
    bool finishBilingual(const QString& headword, NebrikCore::DictionaryEntry bilingual);

private:
    std::optional<NebrikCore::DictionaryEntry> m_entries[2];
    quint64 m_generations[2] = {0, 0};
    bool m_loadingBilingual = false;
};

}  // namespace NebrikShared
