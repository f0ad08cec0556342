#pragma once
// The content identity of a clip: the lowercase hexadecimal SHA-256 of a domain tag,
// a line feed and the content bytes. The value is stored with clips, so every byte
// of the digest input is fixed: the same content gives the same text in every
// build.
#include "NebrikCore/Models/Representation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace NebrikCore {

namespace ContentHash {

// Texts above this many bytes are hashed raw by textData.
inline constexpr qsizetype kTextDataNormalizeLimit = 16384;

// "text": the UTF-8 of the normalised text (TextNormalizer).
QString text(QStringView text);
// "text": up to 16,384 bytes of valid UTF-8 hash as text(); other data as given.
QString textData(const QByteArray& data);
// "image": the bytes as given.
QString image(const QByteArray& data);
// "file": the paths sorted by code point, joined with line feeds.
QString fileURLs(const QStringList& paths);
// "reps": each identifier, LF, data, LF, stably sorted by identifier.
QString representations(const Representations& representations);

// The digest of a domain tag and content bytes, as 64 lowercase hex digits.
QString digest(QByteArrayView domain, QByteArrayView content);

}  // namespace ContentHash

}  // namespace NebrikCore
