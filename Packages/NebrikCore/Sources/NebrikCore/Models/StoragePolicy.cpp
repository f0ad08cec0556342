#include "NebrikCore/Models/StoragePolicy.h"

#include "Platform/Text/UnicodeText.h"

namespace StoragePolicy {

QString truncateToByteLimit(QStringView text, qint64 maxBytes)
{
    using namespace Platform::UnicodeText;
    if (utf8Length(text) <= maxBytes)
        return text.toString();
    if (maxBytes <= 0)
        return QString();
    const QList<qsizetype> bounds = graphemeBoundaries(text);
    qint64 used = 0;
    qsizetype end = 0;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const qint64 size = utf8Length(text.sliced(bounds[i], bounds[i + 1] - bounds[i]));
        if (used + size > maxBytes)
            break;
        used += size;
        end = bounds[i + 1];
    }
    return text.first(end).toString();
}

}  // namespace StoragePolicy
