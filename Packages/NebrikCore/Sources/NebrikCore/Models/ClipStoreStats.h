#pragma once
// The totals of a clip store.
#include <QtGlobal>

namespace NebrikCore {

struct ClipStoreStats {
    qint64 count = 0;     // number of clips
    qint64 byteSize = 0;  // their total size in bytes

    friend bool operator==(const ClipStoreStats&, const ClipStoreStats&) = default;
};

}  // namespace NebrikCore
