#pragma once
// The API keys of the cloud engines, one per account ("deepl"), in the
// desktop's Secret Service: items of the default collection with the
// attributes service = "app.nebrik.translation" and account, so that
// `secret-tool lookup service app.nebrik.translation account deepl` finds them.
// Never in a plain file, never in a log: every key this process reads or
// stores is registered with the translation log, which removes it from its
// lines.
//
// In front of the Secret Service sit a process-wide cache (account → key, the
// empty text for "known to have no key") and the user-defaults flag
// "translation.hasKey.<account>", true once a key was stored. Views ask only
// hasAPIKey(), which never reaches the Secret Service.
//
// apiKey(), setAPIKey() and remove() wait for the Secret Service, which may
// wait for a person at an unlock prompt: call them on a worker thread. On the
// main thread the Secret Service is not asked: apiKey() answers from the
// cache or none, setAPIKey() and remove() answer false. Any thread otherwise;
// the cache has its own lock, held only around the cache.
#include <QString>
#include <optional>

namespace NebrikShared::TranslationKeychain {

inline const QString service = QStringLiteral("app.nebrik.translation");
inline const QString hasKeyPrefix = QStringLiteral("translation.hasKey.");
// A read slower than this is noted in the translation log.
inline constexpr double slowReadSeconds = 0.02;

// From the cache, else the flag (false when never written).
bool hasAPIKey(const QString& account);

// From the cache, else one timed read of the Secret Service whose answer is
// cached and brings the flag in line. None for no item, an empty or non-UTF-8
// secret, and any failure.
std::optional<QString> apiKey(const QString& account);

// Stores the key trimmed of white space and line breaks; a key that is blank
// after trimming removes the account's item instead. The key is cached at
// once (this process keeps using it even when the store fails); the flag is
// written true only after the Secret Service stored it. False when it did not.
bool setAPIKey(const QString& key, const QString& account);

// Removes the account's item, caches "no key" and writes the flag false. True
// when the item was removed or there was none.
bool remove(const QString& account);

// Forgets every cached answer; the flags stay.
void invalidateCache();

}  // namespace NebrikShared::TranslationKeychain
