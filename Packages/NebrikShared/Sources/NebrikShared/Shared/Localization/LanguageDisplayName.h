#pragma once
// Names of language codes (en, zh-Hans, pt-BR) as the user reads them, written
// in the interface language rather than the system's: with a German interface
// "en" is "Englisch", with a French one "Anglais".
#include <QString>
#include <optional>

namespace NebrikShared {

namespace LanguageDisplayName {

// The locale of the current interface language: the code of the shared
// manager's resolved language ("en", "de", …, "zh", "zh-Hant"), read afresh at
// each call so a change of language shows at once.
QString uiLocale();

// The name of a code in uiLocale().
QString of(const QString& code);
// The name of a code in the given locale (a BCP 47 identifier). A code with a
// script subtag (zh-Hans, sr-Latn) is named whole; otherwise only its
// language is (pt-BR is named as pt). The name's first character is
// upper-cased with the locale's rules ("anglais" → "Anglais"). A code the
// locale cannot name, and the empty code, come back unchanged.
QString of(const QString& code, const QString& locale);

// "<source name> → <target name>" in uiLocale(); "?" stands for a missing source.
QString pair(const std::optional<QString>& source, const QString& target);

}  // namespace LanguageDisplayName

}  // namespace NebrikShared
