#include "NebrikShared/Shared/Localization/AppLanguage.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Locale/PreferredLanguages.h"

#include <QHashFunctions>

namespace NebrikShared {

QString displayName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system: return L("settings.language.system");
    case AppLanguage::en: return QStringLiteral("English");
    case AppLanguage::de: return QStringLiteral("Deutsch");
    case AppLanguage::fr: return QStringLiteral("Français");
    case AppLanguage::es: return QStringLiteral("Español");
    case AppLanguage::ja: return QStringLiteral("日本語");
    case AppLanguage::ko: return QStringLiteral("한국어");
    case AppLanguage::zh: return QStringLiteral("简体中文");
    case AppLanguage::zhHant: return QStringLiteral("繁體中文");
    }
    return QString();
}

ResolvedLanguage resolved(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system: return resolvedLanguage(Platform::PreferredLanguages::current());
    case AppLanguage::en: return ResolvedLanguage::en;
    case AppLanguage::de: return ResolvedLanguage::de;
    case AppLanguage::fr: return ResolvedLanguage::fr;
    case AppLanguage::es: return ResolvedLanguage::es;
    case AppLanguage::ja: return ResolvedLanguage::ja;
    case AppLanguage::ko: return ResolvedLanguage::ko;
    case AppLanguage::zh: return ResolvedLanguage::zh;
    case AppLanguage::zhHant: return ResolvedLanguage::zhHant;
    }
    return ResolvedLanguage::en;
}

QString ocrLanguage(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system: return code(resolved(language));
    case AppLanguage::en: return QStringLiteral("en-US");
    case AppLanguage::de: return QStringLiteral("de-DE");
    case AppLanguage::fr: return QStringLiteral("fr-FR");
    case AppLanguage::es: return QStringLiteral("es-ES");
    case AppLanguage::ja: return QStringLiteral("ja-JP");
    case AppLanguage::ko: return QStringLiteral("ko-KR");
    case AppLanguage::zh: return QStringLiteral("zh-Hans");
    case AppLanguage::zhHant: return QStringLiteral("zh-Hant");
    }
    return QStringLiteral("en-US");
}

ResolvedLanguage resolvedLanguage(const QStringList& preferredLanguages)
{
    const QString first = preferredLanguages.isEmpty() ? QStringLiteral("en") : preferredLanguages.first().toLower();
    if (first.startsWith(QLatin1String("zh"))) {
        for (const char* traditional : {"hant", "-tw", "-hk", "-mo"})
            if (first.contains(QLatin1String(traditional)))
                return ResolvedLanguage::zhHant;
        return ResolvedLanguage::zh;
    }
    static const std::pair<const char*, ResolvedLanguage> prefixes[] = {{"ja", ResolvedLanguage::ja},
                                                                        {"ko", ResolvedLanguage::ko},
                                                                        {"de", ResolvedLanguage::de},
                                                                        {"fr", ResolvedLanguage::fr},
                                                                        {"es", ResolvedLanguage::es}};
    for (const auto& [prefix, language] : prefixes)
        if (first.startsWith(QLatin1String(prefix)))
            return language;
    return ResolvedLanguage::en;
}

size_t qHash(AppLanguage language, size_t seed)
{
    return ::qHash(std::uint8_t(language), seed);
}

size_t qHash(ResolvedLanguage language, size_t seed)
{
    return ::qHash(std::uint8_t(language), seed);
}

}  // namespace NebrikShared
