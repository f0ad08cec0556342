#pragma once
// One batch of texts as apertium's HTML format carries it: each text in a
// <div> of its own, so that the translations come back in the same divs and
// can be told apart however many lines a text has. Pure: any thread.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform::ApertiumBatch {

// The standard input for the texts, UTF-8: one "<div>…</div>" per text, in
// order, with "&", "<" and ">" escaped and line breaks kept as they are.
QByteArray input(const QStringList& texts);

// The texts of the divs of apertium's output, in order, with the entities
// decoded and the white space apertium puts around tags trimmed from both
// ends. Text outside the divs is ignored; a div that is not closed ends the
// split (it is left out).
QStringList split(const QByteArray& output);

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric
// references decoded; an unknown or unterminated entity stays as it is.
QString decodeEntities(QStringView text);

}  // namespace Platform::ApertiumBatch
