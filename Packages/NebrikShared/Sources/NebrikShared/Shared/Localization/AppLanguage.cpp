#include "NebrikShared/Shared/Localization/AppLanguage.h"

QList<AppLanguage> allAppLanguages()
{
    return {AppLanguage::system, AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::es,
            AppLanguage::ja,     AppLanguage::ko, AppLanguage::zh, AppLanguage::zhHant};
}

QString toRaw(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system: return QStringLiteral("system");
    case AppLanguage::en: return QStringLiteral("en");
    case AppLanguage::de: return QStringLiteral("de");
    case AppLanguage::fr: return QStringLiteral("fr");
    case AppLanguage::es: return QStringLiteral("es");
    case AppLanguage::ja: return QStringLiteral("ja");
    case AppLanguage::ko: return QStringLiteral("ko");
    case AppLanguage::zh: return QStringLiteral("zh");
    case AppLanguage::zhHant: return QStringLiteral("zh-Hant");
    }
    return {};
}

std::optional<AppLanguage> appLanguageFromRaw(const QString& raw)
{
    for (AppLanguage language : allAppLanguages())
        if (toRaw(language) == raw)
            return language;
    return std::nullopt;
}
