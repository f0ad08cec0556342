#pragma once
// Reading property lists, the serialised trees of strings, numbers, dates, data,
// arrays and dictionaries that other desktops put on the clipboard (legacy file
// lists, URL flavours). Both the XML form and the binary "bplist00" form are read.
//
// Values come back as QVariant: QString, qint64 (integers; unsigned values past
// 2^63 do not fit and make the list unreadable), double, bool, QDateTime (UTC),
// QByteArray (data), QVariantList (arrays and sets) and QVariantMap
// (dictionaries). Reading is bounded: nesting depth, object count and cycles of a
// binary list are checked, an object referred to many times is decoded once and
// shared, and the values and bytes one read may produce are capped (counting
// every reference), so hostile input fails instead of hanging or crashing.
#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Platform::PropertyList {

// Any supported form, chosen by the data's first bytes. Nothing when the data is
// not a well-formed property list.
std::optional<QVariant> read(const QByteArray& data);

std::optional<QVariant> readXml(const QByteArray& data);
std::optional<QVariant> readBinary(const QByteArray& data);

// The common case of a list of texts: an array whose every element is a string.
// Nothing when the data does not parse or holds anything else.
std::optional<QStringList> readStringArray(const QByteArray& data);

// The XML form of an array of texts, which readStringArray reads back exactly
// (a carriage return is written as a character reference, so that line ends
// survive). Nothing when a text holds a character no XML document can carry: a
// control character other than tab, line feed and carriage return, an unpaired
// surrogate, U+FFFE or U+FFFF.
std::optional<QByteArray> writeXmlStringArray(const QStringList& strings);

}  // namespace Platform::PropertyList
