#include "NebrikCore/Sync/SyncContentPolicy.h"

namespace NebrikCore::SyncContentPolicy {

bool packsReps(QStringView kindRawValue)
{
    for (const char16_t* kind : {u"text", u"richText", u"html", u"link", u"color"})
        if (kindRawValue == QStringView(kind))
            return true;
    return false;
}

}  // namespace NebrikCore::SyncContentPolicy
