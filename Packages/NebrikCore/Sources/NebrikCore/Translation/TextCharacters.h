#pragma once
// The character rules that the translation and dictionary values share.
// Characters are grapheme clusters; a blank is a space separator (Zs) or a tab,
// a line break is U+000A to U+000D, U+0085, U+2028 or U+2029. A cluster counts
// as a blank or a line break only when it is that one code point alone.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace NebrikCore::TextCharacters {

bool isBlank(char32_t codePoint);
bool isLineBreak(char32_t codePoint);
// The cluster is exactly one blank (or line break).
bool isBlankCharacter(QStringView character);
bool isBlankOrLineBreakCharacter(QStringView character);

// Blanks removed from both ends, whole characters at a time.
QString trimmedBlanks(QStringView text);
// Blanks and line breaks removed from both ends.
QString trimmedBlanksAndLineBreaks(QStringView text);

// The first and the last character (empty for the empty text).
QString firstCharacter(QStringView text);
QString lastCharacter(QStringView text);

// The ranges of CJK script that text block grouping counts: CJK symbols and
// punctuation, kana, the ideograph blocks, Hangul syllables and the halfwidth
// and fullwidth forms; a character is judged by its first code point.
bool isCJKCodePoint(char32_t codePoint);
bool isCJKCharacter(QStringView character);

// A letter: the first code point has the Alphabetic property.
bool isLetterCharacter(QStringView character);
// A number: the first code point has a numeric type.
bool isNumberCharacter(QStringView character);
// Lowercase: a single Lowercase code point, or a cased character that equals
// its own lowercase mapping.
bool isLowercaseCharacter(QStringView character);

}  // namespace NebrikCore::TextCharacters
