#pragma once
// The user's choice of interface language (one of eight, or the system's) and
// the concrete language it resolves to for the text tables, language names and
// translation defaults.
#include "NebrikShared/RawEnum.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace NebrikShared {

// Stored by its raw value in the settings record; the declaration order is the
// order a picker lists the choices in, and the raw value doubles as a picker's
// identifier.
enum class AppLanguage : std::uint8_t { system, en, de, fr, es, ja, ko, zh, zhHant };
// Simplified Chinese is "zh", not "zh-Hans".
RawTexts<u"system", u"en", u"de", u"fr", u"es", u"ja", u"ko", u"zh", u"zh-Hant"> rawValues(AppLanguage);

// A concrete language; its raw value is also its table code.
enum class ResolvedLanguage : std::uint8_t { en, de, fr, es, ja, ko, zh, zhHant };
RawTexts<u"en", u"de", u"fr", u"es", u"ja", u"ko", u"zh", u"zh-Hant"> rawValues(ResolvedLanguage);

// The native name ("Deutsch", "日本語"); only the system choice is localised.
QString displayName(AppLanguage language);
// The concrete language: itself, or for `system` the resolution of the user's
// current preferred-language list (read at each call).
ResolvedLanguage resolved(AppLanguage language);
// The text-recognition language matching the interface language ("de-DE",
// "zh-Hans"); for `system`, the code of the resolved language.
QString ocrLanguage(AppLanguage language);

// Resolves a list of preferred language identifiers: only the first entry counts
// ("en" for an empty list); Chinese goes to traditional for Hant/TW/HK/MO, the
// other six languages match by prefix, and everything else is English.
ResolvedLanguage resolvedLanguage(const QStringList& preferredLanguages);

// "en", "de", …, "zh", "zh-Hant": the table file's name without ".json".
inline QString code(ResolvedLanguage language)
{
    return toRaw(language);
}

size_t qHash(AppLanguage language, size_t seed = 0);
size_t qHash(ResolvedLanguage language, size_t seed = 0);

}  // namespace NebrikShared
