#pragma once
// The search of the main window's lists: the query is lower-cased (full,
// locale-independent case mapping) and split at white space; a row matches when
// its lower-cased haystack contains every term. The same terms mark the places
// in a shown text that the list highlights.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>

namespace StiktoApp::ListSearch {

// Full, locale-independent lower-casing, quick for ASCII text.
QString lowercased(QStringView text);
// The parts joined with line feeds, lower-cased: the same as lower-casing the
// joined text, since no case mapping looks across a line feed, but each part
// apart, so that one character outside ASCII in a title does not send a note
// of megabytes through the slow path.
QString lowercasedLines(std::initializer_list<QStringView> parts);
// The lower-cased terms of the query between runs of white space and line
// breaks; empty for a blank query.
QStringList terms(QStringView query);
// True when the haystack (already lower case) contains every term; always true
// without terms.
bool matches(QStringView haystack, const QStringList& terms);

// A stretch of a shown text, in UTF-16 units of that text.
struct Range {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Range&, const Range&) = default;
};
// Every occurrence of any term in the text, compared case-insensitively as the
// search compares; overlapping or touching occurrences merge into one range,
// ranges in text order.
QList<Range> highlights(QStringView text, const QStringList& terms);

}  // namespace StiktoApp::ListSearch
