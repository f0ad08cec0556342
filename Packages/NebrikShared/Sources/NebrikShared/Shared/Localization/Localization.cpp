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

QString englishText(const QString& key)
{
    return LocalizationManager::shared().fallback().value(key);
}

AppLanguage interfaceLanguage()
{
    return LocalizationManager::shared().language();
}

}  // namespace NebrikShared
