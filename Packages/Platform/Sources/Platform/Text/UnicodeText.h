#pragma once
// Unicode text operations over ICU: user-perceived characters (extended grapheme
// clusters), trimming of white space and newlines, canonical (NFC) comparison and
// full case mapping. Everything that counts "characters" goes through here.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace Platform::UnicodeText {

// Start offsets (in UTF-16 units) of each grapheme cluster, followed by text.size().
// An empty text gives {0}.
QList<qsizetype> graphemeBoundaries(QStringView text);
QStringList graphemeClusters(QStringView text);
qsizetype graphemeCount(QStringView text);
// The first `count` grapheme clusters (the whole text when it has fewer).
QString prefixGraphemes(QStringView text, qsizetype count);

// The Unicode White_Space property: spaces (Zs), tab, the line and paragraph
// separators and the newline controls U+000A to U+000D and U+0085.
bool isWhitespaceOrNewline(char32_t codePoint);
bool isNewline(char32_t codePoint);
// Removes white space and newlines at both ends (whole code points).
QString trimmed(QStringView text);
// True when the text is empty or holds only white space and newlines.
bool isBlank(QStringView text);

// Canonical composition (NFC) and decomposition (NFD).
QString nfc(QStringView text);
QString nfd(QStringView text);
// Equality after NFC normalisation of both sides ("é" equals "e\u0301").
bool canonicallyEqual(QStringView a, QStringView b);

// Full, locale-independent case mapping ("ß" upper-cases to "SS", "İ" lower-cases
// to "i\u0307").
QString lowercased(QStringView text);
QString uppercased(QStringView text);
// Upper-casing with the rules of a language (BCP 47 identifier such as "tr" or
// "zh-Hant"): Turkish "i" becomes "İ". An identifier ICU rejects gives the
// locale-independent mapping.
QString uppercased(QStringView text, const QString& localeIdentifier);

// Full case folding (locale-independent, "ß" folds to "ss"), for comparisons
// that ignore letter case.
QString caseFolded(QStringView text);
// For case- and diacritic-insensitive searching: the canonical decomposition
// without its nonspacing marks (general category Mn), then case-folded. "Café"
// and "CAFE" both give "cafe".
QString foldedForSearch(QStringView text);

// Character properties of one code point, from ICU's data.
bool isAlphabetic(char32_t codePoint);
bool isLowercase(char32_t codePoint);
bool isCased(char32_t codePoint);
// Whether the code point has a numeric type (decimal digits, other digits and
// numerals such as "½", "Ⅳ" or "五").
bool hasNumericType(char32_t codePoint);
// General category Zs, the space separators.
bool isSpaceSeparator(char32_t codePoint);
// General categories L (letters) and M (marks).
bool isLetterOrMark(char32_t codePoint);
// The first code point of a text (a lone surrogate as itself); 0 for the empty text.
char32_t firstCodePoint(QStringView text);
// The code points of a text, a lone surrogate as itself.
QList<char32_t> codePoints(QStringView text);

// The value of an ASCII hexadecimal digit (0-9, a-f, A-F), -1 for anything else.
int hexDigitValue(char32_t c);

// Length of the text in UTF-8 bytes (a lone surrogate counts as U+FFFD, 3 bytes).
qsizetype utf8Length(QStringView text);

// Strict UTF-8 decoding: nothing for any ill-formed sequence (a stray or missing
// continuation byte, an overlong form, an encoded surrogate, a value past
// U+10FFFF). A leading byte-order mark is dropped. Empty bytes give the empty
// text.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes);

}  // namespace Platform::UnicodeText
