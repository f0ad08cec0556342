#include "Platform/Text/Transliteration.h"

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace Platform::Transliteration {

std::optional<QString> fullwidthToHalfwidth(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transliterator)
        return std::nullopt;
    icu::UnicodeString buffer(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    transliterator->transliterate(buffer);
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
}

}  // namespace Platform::Transliteration
