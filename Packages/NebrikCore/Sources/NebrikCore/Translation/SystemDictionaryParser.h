#pragma once
// Reads the plain definition text of a dictionary entry into a DictionaryEntry:
// the headword as the dictionary writes it, pronunciations (between bars, or
// pinyin after a Chinese headword), word forms in parentheses, the numbered
// senses with part of speech, definition and up to three examples, and up to
// six phrases. Two layouts are read: English entries (digits number the senses,
// examples follow a colon, separated by bars; PHRASES and PHRASAL VERBS head
// the phrases; DERIVATIVES, ORIGIN and USAGE end what is read) and Chinese
// entries (circled numbers, "。" ends a sentence, "：" is a colon).
//
// Pure functions: any thread. Nothing fails; what no rule recognises is
// dropped or left in the definition. The dictionary on this system hands over
// structured data instead, so nothing feeds text of this layout in yet.
#include "NebrikCore/Translation/DictionaryEntry.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace NebrikCore::SystemDictionaryParser {

// `headword` is the word that was looked up.
DictionaryEntry parse(const QString& text, const QString& headword);

// The steps of parse, for tests.
namespace Detail {

struct Chunk {
    QString text;
    QString inheritedPartOfSpeech;
    bool isNumbered = false;
    friend bool operator==(const Chunk&, const Chunk&) = default;
};

// (text before the earliest marker, trimmed; text from it on, trimmed), or the
// text unchanged and empty when no marker occurs.
std::pair<QString, QString> split(const QString& text, const QStringList& markers);
std::pair<QList<DictionaryEntry::Phonetic>, QString> pronunciation(const QString& text, const QString& headword);
std::pair<QString, QString> leadingPartOfSpeech(const QString& text);
std::pair<QList<DictionaryEntry::WordForm>, QString> wordForms(const QString& text);
// The offset of the ")" that closes the "(" the text begins with, or -1.
qsizetype matchingParenthesis(const QString& text);
QList<DictionaryEntry::WordForm> formItems(const QString& text);
QList<Chunk> numberedChunks(const QString& text);
QList<DictionaryEntry::Sense> senses(const QString& text);
std::pair<QString, QList<DictionaryEntry::Example>> definitionAndExamples(const QString& body, bool splitAtFirstStop);
QList<DictionaryEntry::Example> examples(const QString& text);
QList<DictionaryEntry::Phrase> phrases(const QString& text);
QList<DictionaryEntry::Phrase> phraseItems(const QString& text);

}  // namespace Detail

}  // namespace NebrikCore::SystemDictionaryParser
