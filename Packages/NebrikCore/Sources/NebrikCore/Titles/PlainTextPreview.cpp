#include "NebrikCore/Titles/PlainTextPreview.h"

#include "NebrikCore/Models/StoragePolicy.h"
#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace NebrikCore {

PlainTextPreview PlainTextPreview::make(QStringView text, qint64 totalByteSize, qint64 displayLimit)
{
    PlainTextPreview preview;
    const qint64 bytes = Platform::UnicodeText::utf8Length(text);
    if (bytes <= displayLimit) {
        preview.text = text.toString();
        preview.isTruncated = bytes < totalByteSize;
    } else {
        preview.text = StoragePolicy::truncateToByteLimit(text, displayLimit);
        preview.isTruncated = true;
    }
    preview.totalCharacterCount = std::max<qint64>(Platform::UnicodeText::graphemeCount(text), totalByteSize);
    return preview;
}

}  // namespace NebrikCore
