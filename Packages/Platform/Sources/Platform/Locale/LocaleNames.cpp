#include "Platform/Locale/LocaleNames.h"

#include <QHash>
#include <memory>
#include <string>
#include <unicode/locdspnm.h>
#include <unicode/locid.h>

namespace Platform::LocaleNames {

namespace {

std::optional<icu::Locale> localeFromTag(const QString& tag)
{
    if (tag.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    if (U_FAILURE(status) || locale.isBogus())
        return std::nullopt;
    return locale;
}

// Display-name objects load their data when created; each thread keeps one per
// display locale. No substitution: an unknown code yields no name rather than
// the code itself, so callers can tell the two apart.
icu::LocaleDisplayNames* namesIn(const QString& displayLocale)
{
    thread_local QHash<QString, std::shared_ptr<icu::LocaleDisplayNames>> cache;
    if (const auto it = cache.constFind(displayLocale); it != cache.constEnd())
        return it->get();
    std::shared_ptr<icu::LocaleDisplayNames> names;
    if (const std::optional<icu::Locale> locale = localeFromTag(displayLocale)) {
        UDisplayContext contexts[] = {UDISPCTX_NO_SUBSTITUTE, UDISPCTX_STANDARD_NAMES};
        names.reset(icu::LocaleDisplayNames::createInstance(*locale, contexts, 2));
    }
    cache.insert(displayLocale, names);
    return names.get();
}

std::optional<QString> toName(const icu::UnicodeString& name)
{
    if (name.isBogus() || name.isEmpty())
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
}

}  // namespace

std::optional<QString> identifierName(const QString& identifier, const QString& displayLocale)
{
    icu::LocaleDisplayNames* names = namesIn(displayLocale);
    const std::optional<icu::Locale> locale = localeFromTag(identifier);
    if (!names || !locale)
        return std::nullopt;
    icu::UnicodeString name;
    names->localeDisplayName(*locale, name);
    return toName(name);
}

std::optional<QString> languageName(const QString& languageCode, const QString& displayLocale)
{
    icu::LocaleDisplayNames* names = namesIn(displayLocale);
    const std::optional<icu::Locale> locale = localeFromTag(languageCode);
    if (!names || !locale || *locale->getLanguage() == '\0')
        return std::nullopt;
    icu::UnicodeString name;
    names->languageDisplayName(locale->getLanguage(), name);
    return toName(name);
}

}  // namespace Platform::LocaleNames
