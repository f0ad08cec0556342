#pragma once
// The canonical form of a text on which text content hashes are computed.
#include <QString>
#include <QStringView>

namespace NebrikCore {

namespace TextNormalizer {

// CR LF and lone CR become LF, white space and line breaks are trimmed at both
// ends, and the result is canonically composed (NFC).
QString normalize(QStringView text);

}  // namespace TextNormalizer

}  // namespace NebrikCore
