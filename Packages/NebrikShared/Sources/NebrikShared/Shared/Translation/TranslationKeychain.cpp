#include "NebrikShared/Shared/Translation/TranslationKeychain.h"

#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared::TranslationKeychain {

bool hasAPIKey(const QString& account)
{
    return Platform::UserDefaults::standard().boolValue(hasKeyPrefix + account);
}

}  // namespace NebrikShared::TranslationKeychain
