#pragma once
// The user's preferred interface languages, as the desktop session states them
// through the gettext environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
#include <QStringList>

namespace Platform::PreferredLanguages {

// BCP 47 identifiers, most preferred first ("fr-CA", "de"), read afresh at each
// call. The colon-separated LANGUAGE list comes first, then the messages locale
// (the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty). As
// glibc's gettext does, LANGUAGE is ignored while the messages locale is C or
// POSIX or none is set, but not under C.UTF-8; a C locale itself names no
// language, so the list can be empty. Locale names count as written, whether
// or not the system has that locale.
QStringList current();

// One POSIX locale name ("zh_TW.UTF-8", "sr_RS@latin") as a BCP 47 identifier
// ("zh-TW", "sr-RS"): the codeset and modifier are dropped. Empty for C, POSIX
// and names that hold no language.
QString identifierFromPosixLocale(const QString& posixName);

}  // namespace Platform::PreferredLanguages
