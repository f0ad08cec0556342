#pragma once
// How much of a text sticker's text its card lays out. The card's text view
// lays a line out whole, at every width it passes through, as soon as any of
// it is in sight: one line of a megabyte (a minified file, a base64 blob)
// keeps the program waiting for minutes, while many short lines cost only the
// ones in sight. So the card shows the start of the text: at most
// `maxCharacters` UTF-16 units in all, and no more than `maxLineCharacters` of
// any one line, ending inside the first line that is longer.
//
// The sticker keeps the whole text (its copy, its saved record, its history);
// the card says when it shows only the start, and an edit made on the card
// changes that start and keeps the rest after it.
#include <QString>
#include <QStringView>

namespace NebrikShared::PinnedTextShownPart {

inline constexpr qsizetype maxCharacters = 262144;
inline constexpr qsizetype maxLineCharacters = 8192;

// How many UTF-16 units of the text's start the card shows: all of them, or
// fewer, never ending between the two halves of a surrogate pair.
qsizetype length(QStringView text);

// The whole text once the shown start `shown` has been edited into
// `editedStart`: the edited start with the rest of the text after it.
QString edited(const QString& text, qsizetype shown, QStringView editedStart);

}  // namespace NebrikShared::PinnedTextShownPart
