#include "NebrikCore/Hashing/TextNormalizer.h"

#include "Platform/Text/UnicodeText.h"

namespace NebrikCore {

namespace TextNormalizer {

QString normalize(QStringView text)
{
    QString unified = text.toString();
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Platform::UnicodeText::nfc(Platform::UnicodeText::trimmed(unified));
}

}  // namespace TextNormalizer

}  // namespace NebrikCore
