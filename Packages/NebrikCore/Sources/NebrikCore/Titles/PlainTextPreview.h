#pragma once
// Showing the beginning of a large text, and reading it in chunks.
#include <QString>
#include <QStringView>

namespace NebrikCore {

struct PlainTextPreview {
    QString text;                    // at most the display limit in UTF-8 bytes
    bool isTruncated = false;        // less than the whole text is shown
    qint64 totalCharacterCount = 0;  // the larger of the text's characters and the whole byte size

    // text is the whole text or a prefix of it; totalByteSize is the whole text's
    // UTF-8 size. A text over displayLimit bytes is cut at a character boundary.
    static PlainTextPreview make(QStringView text, qint64 totalByteSize, qint64 displayLimit);

    bool operator==(const PlainTextPreview&) const = default;
};

struct PlainTextChunk {
    QString text;
    qint64 byteOffset = 0;      // of the chunk's first byte in the whole text's UTF-8
    qint64 nextByteOffset = 0;  // where the next chunk starts
    qint64 totalByteSize = 0;   // of the whole text in UTF-8
    bool isFinal = false;       // no chunk follows

    bool operator==(const PlainTextChunk&) const = default;
};

}  // namespace NebrikCore
