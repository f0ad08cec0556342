#include "NebrikShared/Shared/Translation/DictionaryEntryContent.h"

#include "Platform/Text/Transliteration.h"
#include "Platform/Text/UnicodeText.h"

namespace NebrikShared::DictionaryEntryContent {

QString echoNormalised(QStringView text)
{
    QString compacted;
    compacted.reserve(text.size());
    for (const char32_t codePoint : Platform::UnicodeText::codePoints(text)) {
        if (!Platform::UnicodeText::isWhitespaceOrNewline(codePoint))
            compacted.append(QString::fromUcs4(&codePoint, 1));
    }
    return Platform::Transliteration::fullwidthToHalfwidth(compacted).value_or(compacted);
}

std::optional<QString> shownTranslation(const std::optional<QString>& translation, const QString& source)
{
    if (!translation || echoNormalised(*translation) == echoNormalised(source))
        return std::nullopt;
    return translation;
}

CompactLine compactLine(const NebrikCore::DictionaryEntry& entry)
{
    CompactLine line;
    if (!entry.phonetics.isEmpty())
        line.phonetic = entry.phonetics.first().value;
    if (!entry.senses.isEmpty()) {
        const NebrikCore::DictionaryEntry::Sense& sense = entry.senses.first();
        line.partOfSpeech = sense.partOfSpeech;
        line.text = sense.translation.value_or(sense.definition);
    }
    return line;
}

}  // namespace NebrikShared::DictionaryEntryContent
