#include "NebrikCore/Models/StoragePolicy.h"

#include "Platform/Text/UnicodeText.h"

namespace NebrikCore {

namespace StoragePolicy {

QString truncateToByteLimit(QStringView text, qint64 maxBytes)
{
    if (qint64(Platform::UnicodeText::utf8Length(text)) <= maxBytes)
        return text.toString();
    const QList<qsizetype> boundaries = Platform::UnicodeText::graphemeBoundaries(text);
    qint64 used = 0;
    qsizetype end = 0;
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        const QStringView character = text.mid(boundaries[i], boundaries[i + 1] - boundaries[i]);
        used += qint64(Platform::UnicodeText::utf8Length(character));
        if (used > maxBytes)
            break;
        end = boundaries[i + 1];
    }
    return text.left(end).toString();
}

}  // namespace StoragePolicy

}  // namespace NebrikCore
