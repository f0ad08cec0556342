#pragma once
// Fixed size limits of stored clip data, and cutting a text to a byte budget
// without splitting a character.
#include <QString>
#include <QStringView>

namespace NebrikCore {

namespace StoragePolicy {

// Clip data up to this size is stored inline instead of in a file of its own.
inline constexpr qint64 inlineBlobThreshold = 32768;
// How much of a clip's plain text goes into the search index.
inline constexpr qint64 plainTextIndexLimit = 8192;
// How much text recognised in an image goes into the search index.
inline constexpr qint64 ocrTextIndexLimit = 16384;
// How much text a text preview shows at first.
inline constexpr qint64 previewInitialLimit = 8192;
// How much text a preview adds each time it loads more.
inline constexpr qint64 previewChunkSize = 65536;

// The text itself when its UTF-8 length is at most maxBytes; otherwise its longest
// prefix of whole user-perceived characters (grapheme clusters) that fits. A limit
// of 0 or less gives the empty text.
QString truncateToByteLimit(QStringView text, qint64 maxBytes);

}  // namespace StoragePolicy

}  // namespace NebrikCore
