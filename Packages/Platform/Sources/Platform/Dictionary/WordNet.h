#pragma once
// English words from the WordNet database files (Debian's wordnet-base, in
// /usr/share/wordnet), read directly: index.<pos> and data.<pos> of the four
// parts of speech, and the exception lists <pos>.exc of irregular forms.
//
// A word is lower-cased and its blanks become "_", as WordNet writes lemmas;
// it leads to its lemma through the exception lists first (ran → run), then as
// it stands, then through the regular suffix rules (boxes → box). An index is
// sorted in byte order after its licence lines (which begin with two blanks)
// and is binary-searched; each synset is read at its byte offset in the data
// file. The files are mapped at the first lookup, not before; a folder without
// them makes every lookup answer none.
//
// Threads: const calls may run on any thread, several at once (opening is
// guarded, the mapped files are only read).
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <mutex>
#include <optional>

namespace Platform {

class WordNet {
public:
    enum class PartOfSpeech { noun, verb, adjective, adverb };

    struct Synset {
        PartOfSpeech partOfSpeech = PartOfSpeech::noun;
        // The synset's words as WordNet writes them, with blanks.
        QStringList words;
        // The definition and its quoted examples, as WordNet writes them.
        QString gloss;
        friend bool operator==(const Synset&, const Synset&) = default;
    };

    struct Phrase {
        // With blanks ("run across").
        QString text;
        // The gloss of its first synset.
        QString gloss;
        friend bool operator==(const Phrase&, const Phrase&) = default;
    };

    struct Entry {
        // The lemma as WordNet writes it, with blanks ("run", "Paris").
        QString headword;
        // Noun, verb, adjective, adverb; most frequent sense first in each.
        QList<Synset> synsets;
        // Irregular forms whose exception lists lead to the lemma, in the
        // lists' order, each once.
        QStringList irregularForms;
        // Lemmas of several words that begin with the lemma, in byte order.
        QList<Phrase> phrases;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The installed database.
    static QString defaultFolder();

    explicit WordNet(QString folder = defaultFolder());
    ~WordNet();
    WordNet(const WordNet&) = delete;
    WordNet& operator=(const WordNet&) = delete;

    // The lemma a word leads to, in WordNet's form (lower case, "_" for
    // blanks); none when the word is not English WordNet knows.
    std::optional<QString> lemma(QStringView word) const;
    // The word's entry; at most `phraseLimit` phrases. None when the word
    // leads to no lemma or the files are missing.
    std::optional<Entry> entry(QStringView word, int phraseLimit = 6) const;
    // Whether the files could be opened (opens them).
    bool isAvailable() const;

    static QString name(PartOfSpeech partOfSpeech);

private:
    struct Files;
    const Files* files() const;

    QString m_folder;
    mutable std::unique_ptr<Files> m_files;
    mutable std::once_flag m_once;
};

}  // namespace Platform
