#pragma once
// Whether a cloud engine's account holds an API key, as views and the
// availability checks ask it: the user-defaults flag "translation.hasKey."
// followed by the account, which the key store keeps in line with the keys it
// holds. The key store itself is never read here.
#include <QString>

namespace NebrikShared::TranslationKeychain {

inline const QString hasKeyPrefix = QStringLiteral("translation.hasKey.");

// False when the flag was never written.
bool hasAPIKey(const QString& account);

}  // namespace NebrikShared::TranslationKeychain
