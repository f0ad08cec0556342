#pragma once
// The user's choice of interface language (one of eight, or the system's) and
// the concrete language it resolves to for the text tables, language names and
// translation defaults.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace NebrikShared {

// Stored by its raw value in the settings record; the declaration order is the
// order a picker lists the choices in.
enum class AppLanguage : std::uint8_t { system, en, de, fr, es, ja, ko, zh, zhHant };

// A concrete language; its raw value is also its table code.
enum class ResolvedLanguage : std::uint8_t { en, de, fr, es, ja, ko, zh, zhHant };

// "system", "en", …, "zh", "zh-Hant" (simplified Chinese is "zh", not "zh-Hans").
QString toRaw(AppLanguage language);
std::optional<AppLanguage> appLanguageFromRaw(const QString& raw);
// Every choice in declaration order; the raw value doubles as a picker's identifier.
const QList<AppLanguage>& allAppLanguages();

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
QString code(ResolvedLanguage language);
inline QString toRaw(ResolvedLanguage language)
{
    return code(language);
}
std::optional<ResolvedLanguage> resolvedLanguageFromRaw(const QString& raw);

size_t qHash(AppLanguage language, size_t seed = 0);
size_t qHash(ResolvedLanguage language, size_t seed = 0);

}  // namespace NebrikShared
