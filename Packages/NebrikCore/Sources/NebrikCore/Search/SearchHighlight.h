#pragma once
// Where a search needle occurs in a shown text, and which of a title and a
// fallback text to show for it. Matching ignores letter case (full Unicode case
// folding, no locale), treats canonically equivalent texts as equal and keeps
// letters with and without diacritics apart ("é" does not match "e"). A match
// starts and ends on character (grapheme cluster) boundaries.
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace NebrikCore {

// A range of UTF-16 offsets into a QString, start included, end excluded: the
// unit QTextLayout::FormatRange and QTextCursor take.
struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype length() const { return end - start; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

namespace SearchHighlight {

// The occurrences of needle in haystack from left to right, never overlapping;
// none when either is empty.
QList<TextRange> ranges(QStringView needle, QStringView haystack);

// Whether needle occurs in haystack at all (false for an empty needle).
bool contains(QStringView needle, QStringView haystack);

// The fallback, its white-space runs made single spaces and its ends trimmed,
// when the needle is not empty, does not occur in the title and occurs in the
// fallback; the title unchanged otherwise.
QString displaySource(const QString& title, const std::optional<QString>& fallback, QStringView needle);

}  // namespace SearchHighlight

// Equality that ignores letter case and treats canonically equivalent texts as
// equal ("Straße" equals "STRASSE", "É" equals "e\u0301" upper-cased).
bool caselessEqual(QStringView a, QStringView b);

}  // namespace NebrikCore
