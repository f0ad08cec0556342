#pragma once
// Recovers the file-system path of every file a pasteboard write refers to: the
// file-URL type, the legacy file-name list, the legacy URL and file-URL flavours,
// and dynamic types that wrap them or carry file URLs inside other bytes. Sources
// are tried in a fixed order, the first that yields a path wins, and every path
// comes out absolute, without percent escapes, once, in order of discovery.
#include "NebrikCore/Models/Representation.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace NebrikCore {

namespace FileURLPathDecoder {

// Possibly empty; never holds duplicates or empty strings.
QStringList paths(const Representations& representations);

// One URL or path text to a path: "file://" URLs (also with a stray leading
// slash) and absolute paths, percent escapes decoded. Nothing for any other text.
std::optional<QString> filesystemPath(QStringView text);

// Percent escapes decoded as UTF-8; nothing when an escape is malformed or the
// decoded bytes are no UTF-8.
std::optional<QString> removingPercentEncoding(QStringView text);

}  // namespace FileURLPathDecoder

}  // namespace NebrikCore
