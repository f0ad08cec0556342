#pragma once
// Decoding the plain-text representations of a pasteboard write: UTF-8, generic
// text and UTF-16 (with or without a byte-order mark), whole or as a byte prefix
// cut from a larger payload.
#include "NebrikCore/Models/Representation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikCore {

namespace PlainTextDecoding {

// The plain-text types in order of preference: UTF-8, generic text, UTF-16.
const QStringList& preferredUTIs();

// The whole text of one representation: UTF-16 for the UTF-16 type, strict UTF-8
// for any other. Empty data gives the empty text.
std::optional<QString> decode(const QByteArray& data, const QString& uti);

// The text of a prefix cut from a larger representation: a character cut by the
// end of the prefix is dropped (up to three trailing bytes of UTF-8, or the lead
// half of a UTF-16 surrogate pair); an invalid sequence elsewhere gives nothing.
std::optional<QString> decodePrefix(const QByteArray& data, const QString& uti);

// Little-endian unless a byte-order mark says otherwise (FE FF: big-endian); an
// odd last byte is dropped. Nothing for an unpaired surrogate.
std::optional<QString> decodeUTF16(const QByteArray& data);

// The first non-empty text among the first representation of each preferred type.
std::optional<QString> text(const Representations& representations);

// The write's text as UTF-8 bytes: the first UTF-8 or generic-text representation's
// data as it stands (not validated, possibly empty), or a UTF-16 one re-encoded.
std::optional<QByteArray> utf8Data(const Representations& representations);

}  // namespace PlainTextDecoding

}  // namespace NebrikCore
