#include "NebrikShared/Shared/Localization/Localization.h"

#include "NebrikShared/Shared/Localization/LocalizationManager.h"

namespace NebrikShared {

QString L(const QString& key)
{
    return LocalizationManager::shared().string(key);
}

QString L(const QString& key, const QList<LocalizedArgument>& arguments)
{
    return LocalizationManager::shared().string(key, arguments);
}

PluralCategory pluralCategory(ResolvedLanguage language, qint64 count)
{
    switch (language) {
    case ResolvedLanguage::en:
    case ResolvedLanguage::de:
    case ResolvedLanguage::es: return count == 1 ? PluralCategory::one : PluralCategory::other;
    case ResolvedLanguage::fr: return count == 0 || count == 1 ? PluralCategory::one : PluralCategory::other;
    case ResolvedLanguage::ja:
    case ResolvedLanguage::ko:
    case ResolvedLanguage::zh:
    case ResolvedLanguage::zhHant: break;
    }
    return PluralCategory::other;
}

QString LPlural(const QString& key, qint64 count, const QList<LocalizedArgument>& more)
{
    const bool one = pluralCategory(resolved(interfaceLanguage()), count) == PluralCategory::one;
    QList<LocalizedArgument> arguments{LocalizedArgument(static_cast<long long>(count))};
    arguments += more;
    return L(key + (one ? QStringLiteral(".one") : QStringLiteral(".other")), arguments);
}

QString englishText(const QString& key)
{
    return LocalizationManager::shared().fallback().value(key);
}

AppLanguage interfaceLanguage()
{
    return LocalizationManager::shared().language();
}

}  // namespace NebrikShared
