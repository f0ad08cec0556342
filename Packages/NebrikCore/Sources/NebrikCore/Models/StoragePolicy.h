#pragma once
// Limits on how much text the clip model keeps.
#include <QString>
#include <QStringView>

namespace StoragePolicy {

// The text unchanged when its UTF-8 length is at most maxBytes; otherwise the
// longest prefix of whole user-perceived characters whose UTF-8 length fits. A
// limit of 0 or less gives the empty text for any non-empty input.
QString truncateToByteLimit(QStringView text, qint64 maxBytes);

}  // namespace StoragePolicy
