#include "NebrikCore/Protocols/ClipStore.h"

namespace NebrikCore {

QList<ClipItem> ClipStore::largestClips(qsizetype, const std::optional<CategoryRule>&)
{
    return {};
}

qint64 ClipStore::reclaimOrphans()
{
    return 0;
}

bool ClipStore::historyExists(const QDateTime&)
{
    return false;
}

}  // namespace NebrikCore
