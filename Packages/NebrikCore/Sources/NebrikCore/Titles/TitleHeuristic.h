#pragma once
// Folding a text into a one-line title.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace NebrikCore {

namespace TitleHeuristic {

// " ↩︎ ": a blank, U+21A9, U+FE0E, a blank.
inline const QString lineBreakSymbol = QStringLiteral(" \u21A9\uFE0E ");
// Longest title made of several lines, in user-perceived characters.
inline constexpr qsizetype kMaxJoinedCharacters = 200;

// The text's lines with runs of blanks and tabs folded to one blank, trimmed, and
// empty ones dropped. Any line break splits: LF, VT, FF, CR, CR LF, NEL, LS, PS.
QStringList normalizedLines(QStringView text);

// No line: empty. One line: that line, uncut. Several: joined with
// lineBreakSymbol and cut to the first 200 characters.
QString title(QStringView plainText);

// The first normalised line, or empty.
QString name(QStringView plainText);

}  // namespace TitleHeuristic

}  // namespace NebrikCore
