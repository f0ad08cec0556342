#pragma once
// Whether a text is one word worth looking up in the dictionary, and that word
// without the punctuation around it; and the test for text made only of CJK
// ideographs. Characters are grapheme clusters. Pure functions: any thread.
#include <QString>
#include <QStringView>
#include <optional>

namespace NebrikCore::WordLookup {

// The longest word accepted when it holds anything but CJK ideographs...
inline constexpr qsizetype maximumLatinLength = 32;
// ...and when it holds only CJK ideographs.
inline constexpr qsizetype maximumCJKLength = 4;

// The word in the text, keeping its case: one line, no white space inside once
// blanks, line breaks and surrounding punctuation are trimmed; up to four
// ideographs, or up to 32 letters with a hyphen or apostrophe (' or ’) allowed
// only between letters. None otherwise.
std::optional<QString> word(QStringView text);
bool isSingleWord(QStringView text);
// Every code point is a CJK ideograph (U+4E00–U+9FFF, U+3400–U+4DBF,
// U+F900–U+FAFF); true for the empty text.
bool isCJK(QStringView text);
bool isCJKIdeograph(char32_t codePoint);

}  // namespace NebrikCore::WordLookup
