#pragma once
// One-line excerpts under a list row's title, shared by the sticker list and the
// history list: a few lines of a text, or a web address without its scheme.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace StiktoApp::RowExcerpt {

// Excerpts are cut at this many user-perceived characters, with nothing appended.
inline constexpr int maximumLength = 160;

// How many UTF-16 units of a text its rows read for their lines: rows are
// made again as the lists change, and finding the end of a note of hundreds of
// megabytes in one line would hold the program up each time.
inline constexpr qsizetype readUnits = 4 * 1024 * 1024;

// The lines of a text, split at every line break (LF, VT, FF, CR, CR LF, U+0085,
// U+2028, U+2029), each trimmed of spaces and tabs, the blank ones left out;
// only the first `count` of them when count is not negative, the rest of the
// text not read. Only the first readUnits units are read: a line running on
// past them ends there.
QStringList nonBlankLines(QStringView text, qsizetype count = -1);

// A row's title made of a text's first line: the line itself, or for a line
// longer than maximumTitleLength UTF-16 units its start and its end around
// "…", which a title shortened in its middle shows the same way.
inline constexpr qsizetype maximumTitleLength = 4096;
QString titleLine(QStringView line);
// The title line of a text's first non-blank line; nothing for a blank text.
// Neither reads nor copies more of the text than its first line, nor more
// than readUnits of it: a first line running on past them is titled by its
// start and "…" alone, as is one that reaches the end of a text that
// `runsOn` (the start of a longer text).
std::optional<QString> firstLineTitle(QStringView text, bool runsOn = false);

// Lines two to four (when the first line is the title) or one to three, joined
// with two spaces; nothing when that is empty.
std::optional<QString> forText(QStringView text, bool titleIsFirstLine);
// Host, path and "?query" of a web address; nothing when it does not parse or
// all three are empty.
std::optional<QString> forURL(const QString& text);

// The extension of a title read as a file name ("txt" for "notes.txt"); empty
// when its last component has none, only starts with a dot, or the part after
// the dot holds white space (a sentence, not a file name).
QString pathExtension(QStringView title);

}  // namespace StiktoApp::RowExcerpt
