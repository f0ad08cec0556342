#pragma once
// The marker at the start of a list item: a bullet followed by a separator, a
// circled or parenthesised number, or a short number or letter (at most four
// characters) with its punctuation. Splitting it off lets only the item's text
// be translated; prefix() puts it back in front of the translation.
//
// Separators are the space, the no-break space and the tab. Characters are
// grapheme clusters. Pure functions; the two character sets are built once and
// only read afterwards, so any thread may call them.
#include <QSet>
#include <QString>
#include <QStringView>
#include <optional>

namespace NebrikCore::ListMarker {

struct Split {
    // The marker exactly as written, without the separators around it.
    QString marker;
    // The text after the marker and its separators.
    QString body;
    friend bool operator==(const Split&, const Split&) = default;
};

// The 15 bullets, each a list marker when a separator follows it.
const QSet<QString>& bullets();
// ① to ⑳ and ㈠ to ㈩: markers by themselves, with or without a separator.
const QSet<QString>& standaloneMarkers();

// Absent when the text does not begin with a list marker, or nothing follows it.
std::optional<Split> split(QStringView text);
bool startsListItem(QStringView text);
// The marker in front of the body: nothing between after 、 ） 。 or ：, one space
// after any other marker, the body alone for an empty marker.
QString prefix(const QString& marker, const QString& body);

}  // namespace NebrikCore::ListMarker
