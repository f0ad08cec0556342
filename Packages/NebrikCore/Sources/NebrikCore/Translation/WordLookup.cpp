#include "NebrikCore/Translation/WordLookup.h"

#include "NebrikCore/Translation/TextCharacters.h"
#include "Platform/Text/UnicodeText.h"

#include <QList>

namespace NebrikCore::WordLookup {

namespace Unicode = Platform::UnicodeText;
using namespace TextCharacters;

namespace {

const QString punctuation = QStringLiteral(".,;:!?\u3002\uFF0C\uFF1B\uFF1A\uFF01\uFF1F\u2026\u3001\"'\u201C\u201D"
                                           "\u2018\u2019()\uFF08\uFF09[]\u3010\u3011");

bool isPunctuation(QStringView character)
{
    return character.size() == 1 && punctuation.contains(character[0]);
}

bool isJoiner(QStringView character)
{
    return character == u"-" || character == u"'" || character == u"\u2019";
}

}  // namespace

bool isCJKIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

bool isCJK(QStringView text)
{
    for (const char32_t c : Unicode::codePoints(text)) {
        if (!isCJKIdeograph(c))
            return false;
    }
    return true;
}

std::optional<QString> word(QStringView text)
{
    const QString trimmed = trimmedBlanksAndLineBreaks(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    QStringList characters = Unicode::graphemeClusters(trimmed);
    for (const QString& c : characters) {
        if (isLineBreak(Unicode::firstCodePoint(c)))
            return std::nullopt;
    }
    while (!characters.isEmpty() && isPunctuation(characters.first()))
        characters.removeFirst();
    while (!characters.isEmpty() && isPunctuation(characters.last()))
        characters.removeLast();
    if (characters.isEmpty())
        return std::nullopt;
    for (const QString& c : characters) {
        if (Unicode::isWhitespaceOrNewline(Unicode::firstCodePoint(c)))
            return std::nullopt;
    }
    const QString candidate = characters.join(QString());
    if (isCJK(candidate))
        return characters.size() <= maximumCJKLength ? std::optional<QString>(candidate) : std::nullopt;
    if (characters.size() > maximumLatinLength || !isLetterCharacter(characters.last()))
        return std::nullopt;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (isLetterCharacter(characters[i]))
            continue;
        if (!isJoiner(characters[i]) || i == 0 || !isLetterCharacter(characters[i - 1]))
            return std::nullopt;
    }
    return candidate;
}

bool isSingleWord(QStringView text)
{
    return word(text).has_value();
}

}  // namespace NebrikCore::WordLookup
