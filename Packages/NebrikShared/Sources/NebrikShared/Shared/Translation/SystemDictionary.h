#pragma once
// Dictionary entries of English words from WordNet, built from its structure:
// the headword as WordNet writes the lemma; one sense per synset in WordNet's
// order (noun, verb, adjective, adverb; most frequent first) whose definition
// is the gloss before its first quoted example and whose examples are the
// quoted parts (at most three); the irregular forms that lead to the lemma,
// unlabelled; the lemmas of several words that begin with it, each with its
// first definition as meaning (at most six); and the pronunciation espeak-ng
// gives the headword, unlabelled. Any other word, CJK among them, has none.
//
// Stateless apart from its collaborators: any thread, several at once, as long
// as the pronouncer allows it (espeak's does).
#include "NebrikCore/Translation/DictionaryEntry.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace Platform {
class WordNet;
}

namespace NebrikShared {

class SystemDictionary {
public:
    // The IPA of a headword, or an empty text.
    using Pronouncer = std::function<QString(const QString& headword)>;

    static inline constexpr int maximumExamples = 3;
    static inline constexpr int maximumPhrases = 6;

    // Both must outlive the dictionary.
    explicit SystemDictionary(const Platform::WordNet& wordNet, Pronouncer pronounce = espeakPronouncer());

    // The word's glosses as plain text, one line per sense ("verb: move fast
    // ..."); none for an empty word (nothing is read) or a word without entry.
    std::optional<QString> rawDefinition(QStringView word) const;
    // None for a word WordNet does not have.
    std::optional<NebrikCore::DictionaryEntry> entry(QStringView word) const;

    struct Gloss {
        QString definition;
        QStringList examples;
        friend bool operator==(const Gloss&, const Gloss&) = default;
    };
    // A WordNet gloss split at its first quoted example: the text before it,
    // without the "; " that joins it on, and the quoted parts.
    static Gloss splitGloss(QStringView gloss);

    // English IPA by espeak-ng, through the speech module (opened by the first
    // call); an empty text without the module.
    static Pronouncer espeakPronouncer();

private:
    const Platform::WordNet& m_wordNet;
    Pronouncer m_pronounce;
};

}  // namespace NebrikShared
