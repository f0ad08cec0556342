#include "NebrikCore/Translation/TextCharacters.h"

#include "Platform/Text/UnicodeText.h"

#include <QList>

namespace NebrikCore::TextCharacters {

namespace Unicode = Platform::UnicodeText;

namespace {

bool isSingle(QStringView character, bool (*test)(char32_t))
{
    if (character.isEmpty())
        return false;
    const char32_t c = Unicode::firstCodePoint(character);
    const qsizetype width = QChar::requiresSurrogates(c) ? 2 : 1;
    return character.size() == width && test(c);
}

char32_t lastCodePoint(QStringView text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Most texts have nothing to trim: when neither end is a code point that could
// be trimmed, no character at the ends can be one.
template <typename Test>
QString trimmedBy(QStringView text, Test isTrimmed, bool (*isTrimmedCodePoint)(char32_t))
{
    if (text.isEmpty())
        return QString();
    if (!isTrimmedCodePoint(Unicode::firstCodePoint(text)) && !isTrimmedCodePoint(lastCodePoint(text)))
        return text.toString();
    const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text);
    qsizetype first = 0;
    qsizetype last = bounds.size() - 1;  // one past the last character
    while (first < last && isTrimmed(text.mid(bounds[first], bounds[first + 1] - bounds[first])))
        ++first;
    while (last > first && isTrimmed(text.mid(bounds[last - 1], bounds[last] - bounds[last - 1])))
        --last;
    return text.mid(bounds[first], bounds[last] - bounds[first]).toString();
}

bool isBlankOrLineBreak(char32_t c)
{
    return isBlank(c) || isLineBreak(c);
}

}  // namespace

bool isBlank(char32_t codePoint)
{
    return codePoint == U'\t' || Unicode::isSpaceSeparator(codePoint);
}

bool isLineBreak(char32_t codePoint)
{
    return Unicode::isNewline(codePoint);
}

bool isBlankCharacter(QStringView character)
{
    return isSingle(character, isBlank);
}

bool isBlankOrLineBreakCharacter(QStringView character)
{
    return isSingle(character, isBlankOrLineBreak);
}

QString trimmedBlanks(QStringView text)
{
    return trimmedBy(text, isBlankCharacter, isBlank);
}

QString trimmedBlanksAndLineBreaks(QStringView text)
{
    return trimmedBy(text, isBlankOrLineBreakCharacter, isBlankOrLineBreak);
}

// Characters are found within a window at the end in question; a cluster
// that fills the whole window, or a run of regional indicators (whose pairing
// depends on the whole run), is worked out over the whole text.
constexpr qsizetype characterWindow = 32;

QString firstCharacter(QStringView text)
{
    if (text.size() > characterWindow) {
        const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text.left(characterWindow));
        if (bounds.size() > 2)
            return text.left(bounds[1]).toString();
    }
    const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text);
    return bounds.size() < 2 ? QString() : text.left(bounds[1]).toString();
}

QString lastCharacter(QStringView text)
{
    if (text.size() > characterWindow && !isRegionalIndicator(lastCodePoint(text))) {
        const QStringView tail = text.right(characterWindow);
        const QList<qsizetype> bounds = Unicode::graphemeBoundaries(tail);
        if (bounds.size() > 2)
            return tail.mid(bounds[bounds.size() - 2]).toString();
    }
    const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text);
    return bounds.size() < 2 ? QString() : text.mid(bounds[bounds.size() - 2]).toString();
}

bool isCJKCodePoint(char32_t c)
{
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

bool isCJKCharacter(QStringView character)
{
    return !character.isEmpty() && isCJKCodePoint(Unicode::firstCodePoint(character));
}

bool isLetterCharacter(QStringView character)
{
    return !character.isEmpty() && Unicode::isAlphabetic(Unicode::firstCodePoint(character));
}

bool isNumberCharacter(QStringView character)
{
    return !character.isEmpty() && Unicode::hasNumericType(Unicode::firstCodePoint(character));
}

bool isLowercaseCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    const QList<char32_t> scalars = Unicode::codePoints(character);
    if (scalars.size() == 1 && Unicode::isLowercase(scalars.first()))
        return true;
    if (Unicode::lowercased(character) != character)
        return false;
    if (scalars.size() == 1)
        return Unicode::isCased(scalars.first());
    // Already its own lowercase form: cased when upper-casing changes it.
    return Unicode::uppercased(character) != character;
}

}  // namespace NebrikCore::TextCharacters
