#include "NebrikShared/Shared/Translation/SystemDictionary.h"

#include "Platform/Dictionary/WordNet.h"
#include "Platform/Speech/SpeechModule.h"
#include "Platform/Text/UnicodeText.h"

namespace NebrikShared {

using NebrikCore::DictionaryEntry;

SystemDictionary::SystemDictionary(const Platform::WordNet& wordNet, Pronouncer pronounce)
    : m_wordNet(wordNet), m_pronounce(std::move(pronounce))
{}

SystemDictionary::Gloss SystemDictionary::splitGloss(QStringView gloss)
{
    Gloss result;
    const qsizetype quote = gloss.indexOf(u'"');
    QString definition = Platform::UnicodeText::trimmed(quote < 0 ? gloss : gloss.first(quote));
    while (definition.endsWith(u';'))
        definition = Platform::UnicodeText::trimmed(QStringView(definition).chopped(1));
    result.definition = definition;
    for (qsizetype at = quote; at >= 0 && at < gloss.size();) {
        const qsizetype close = gloss.indexOf(u'"', at + 1);
        const QString example =
            Platform::UnicodeText::trimmed(close < 0 ? gloss.sliced(at + 1) : gloss.sliced(at + 1, close - at - 1));
        if (!example.isEmpty() && result.examples.size() < maximumExamples)
            result.examples.append(example);
        if (close < 0)
            break;
        at = gloss.indexOf(u'"', close + 1);
    }
    return result;
}

std::optional<QString> SystemDictionary::rawDefinition(QStringView word) const
{
    if (word.isEmpty())
        return std::nullopt;
    const std::optional<Platform::WordNet::Entry> found = m_wordNet.entry(word, 0);
    if (!found)
        return std::nullopt;
    QStringList lines;
    for (const Platform::WordNet::Synset& synset : found->synsets)
        lines.append(Platform::WordNet::name(synset.partOfSpeech) + QStringLiteral(": ") + synset.gloss);
    const QString text = Platform::UnicodeText::trimmed(lines.join(u'\n'));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<DictionaryEntry> SystemDictionary::entry(QStringView word) const
{
    if (Platform::UnicodeText::isBlank(word))
        return std::nullopt;
    const std::optional<Platform::WordNet::Entry> found = m_wordNet.entry(word, maximumPhrases);
    if (!found)
        return std::nullopt;
    DictionaryEntry entry;
    entry.headword = found->headword;
    for (const Platform::WordNet::Synset& synset : found->synsets) {
        const Gloss gloss = splitGloss(synset.gloss);
        DictionaryEntry::Sense sense;
        sense.partOfSpeech = Platform::WordNet::name(synset.partOfSpeech);
        sense.definition = gloss.definition;
        for (const QString& example : gloss.examples)
            sense.examples.append({example, std::nullopt});
        entry.senses.append(sense);
    }
    for (const QString& form : found->irregularForms)
        entry.forms.append({QString(), form});
    for (const Platform::WordNet::Phrase& phrase : found->phrases)
        entry.phrases.append({phrase.text, splitGloss(phrase.gloss).definition, std::nullopt});
    if (m_pronounce) {
        const QString ipa = Platform::UnicodeText::trimmed(m_pronounce(entry.headword));
        if (!ipa.isEmpty())
            entry.phonetics.append({QString(), ipa});
    }
    if (entry.isEmpty())
        return std::nullopt;
    return entry;
}

SystemDictionary::Pronouncer SystemDictionary::espeakPronouncer()
{
    return [](const QString& headword) {
        Platform::SpeechModule* module = Platform::SpeechModules::speech();
        return module ? module->ipa(headword, QStringLiteral("en")) : QString();
    };
}

}  // namespace NebrikShared
