#pragma once
// Names of languages and locales written in another locale, from ICU's data:
// "de" named in French is "allemand", "zh-Hant" named in English is
// "Chinese (Traditional)". Identifiers are BCP 47 ("pt-BR", "zh-Hant").
#include <QString>
#include <optional>

namespace Platform::LocaleNames {

// The name of a whole identifier (language with its script and region) in
// displayLocale; nothing when ICU knows no name for its language.
std::optional<QString> identifierName(const QString& identifier, const QString& displayLocale);

// The name of a bare language code ("en", "pt") in displayLocale; nothing when
// ICU knows no name for it.
std::optional<QString> languageName(const QString& languageCode, const QString& displayLocale);

}  // namespace Platform::LocaleNames
