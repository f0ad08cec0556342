#pragma once
// Reading property lists, the serialised trees of strings, numbers, dates, data,
// arrays and dictionaries that other desktops put on the clipboard (legacy file
// lists, URL flavours). Both the XML form and the binary "bplist00" form are read.
//
// Values come back as QVariant: QString, qint64 (integers; unsigned values past
// 2^63 do not fit and make the list unreadable), double, bool, QDateTime (UTC),
// QByteArray (data), QVariantList (arrays and sets) and QVariantMap
// (dictionaries). Reading is bounded: nesting depth, object count and cycles of a
// binary list are checked, so hostile input fails instead of hanging or crashing.
#include <QByteArray>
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

}  // namespace Platform::PropertyList
