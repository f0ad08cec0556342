#include "NebrikShared/Shared/Translation/TranslationKeychain.h"

#include "NebrikShared/Shared/System/LogCategory.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Secrets/SecretService.h"
#include "Platform/Text/UnicodeText.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <mutex>

namespace NebrikShared::TranslationKeychain {

namespace {

struct Cache {
    std::mutex lock;
    QHash<QString, QString> keys;
};

Cache& cache()
{
    // Never destroyed: worker threads may still ask while the process exits.
    static Cache* c = new Cache;
    return *c;
}

std::optional<QString> cached(const QString& account)
{
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    const auto found = c.keys.constFind(account);
    if (found == c.keys.constEnd())
        return std::nullopt;
    return *found;
}

void putInCache(const QString& account, const QString& key)
{
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    c.keys.insert(account, key);
}

QString flagKey(const QString& account)
{
    return hasKeyPrefix + account;
}

QString itemLabel(const QString& account)
{
    return service + QStringLiteral(" (") + account + QLatin1Char(')');
}

struct Read {
    std::optional<QString> key;
    // False when the Secret Service could not answer (none running, locked):
    // that says nothing about the key.
    bool answered = false;
};

Read readFromSecretService(const QString& account)
{
    QElapsedTimer timer;
    timer.start();
    const Platform::SecretService::Answer answer = Platform::SecretService::lookup(service, account);
    const double milliseconds = double(timer.nsecsElapsed()) / 1.0e6;
    TranslationDiagnostics::global(QStringLiteral("keychainReads"), 1);
    TranslationDiagnostics::global(QStringLiteral("keychainMs"), milliseconds);
    if (milliseconds > slowReadSeconds * 1000)
        TranslationDiagnostics::warn(QString::asprintf("slow Secret Service read '%s': %.0fms (status %d)",
                                                       account.toUtf8().constData(), milliseconds, answer.status));
    if (answer.status == Platform::SecretService::kItemNotFound)
        return {std::nullopt, true};
    if (answer.status != Platform::SecretService::kSuccess) {
        qCWarning(lcShared).noquote() << "[Nebrik] translation key read from the Secret Service failed for" << account
                                      << ": status" << answer.status << answer.error;
        return {};
    }
    std::optional<QString> key = Platform::UnicodeText::decodeUtf8Strict(answer.secret);
    if (!key || key->isEmpty())
        return {std::nullopt, true};
    TranslationDiagnostics::registerSecret(*key);
    return {std::move(key), true};
}

}  // namespace

bool hasAPIKey(const QString& account)
{
    if (const std::optional<QString> key = cached(account))
        return !key->isEmpty();
    return Platform::UserDefaults::standard().boolValue(flagKey(account));
}

std::optional<QString> apiKey(const QString& account)
{
    if (const std::optional<QString> key = cached(account))
        return key->isEmpty() ? std::nullopt : key;
    if (Platform::MainThread::isCurrent())
        return std::nullopt;
    const Read read = readFromSecretService(account);
    // A Secret Service that could not answer leaves cache and flag alone: the
    // next call asks again, and the key is not forgotten meanwhile.
    if (!read.answered)
        return std::nullopt;
    putInCache(account, read.key.value_or(QString()));
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    if (defaults.boolValue(flagKey(account)) != read.key.has_value())
        defaults.set(flagKey(account), read.key.has_value());
    return read.key;
}

bool setAPIKey(const QString& key, const QString& account)
{
    if (Platform::MainThread::isCurrent())
        return false;
    const QString trimmed = Platform::UnicodeText::trimmed(key);
    if (trimmed.isEmpty())
        return remove(account);
    TranslationDiagnostics::registerSecret(trimmed);
    putInCache(account, trimmed);
    const Platform::SecretService::Answer answer =
        Platform::SecretService::store(service, account, itemLabel(account), trimmed.toUtf8());
    if (answer.status != Platform::SecretService::kSuccess) {
        qCWarning(lcShared).noquote() << "[Nebrik] translation key store in the Secret Service failed for" << account
                                      << ": status" << answer.status << answer.error;
        return false;
    }
    // Only now: a flag written before would outlive a failed store and make
    // later processes believe in a key that was never kept.
    Platform::UserDefaults::standard().set(flagKey(account), true);
    return true;
}

bool remove(const QString& account)
{
    if (Platform::MainThread::isCurrent())
        return false;
    putInCache(account, QString());
    Platform::UserDefaults::standard().set(flagKey(account), false);
    const Platform::SecretService::Answer answer = Platform::SecretService::remove(service, account);
    if (answer.status == Platform::SecretService::kSuccess || answer.status == Platform::SecretService::kItemNotFound)
        return true;
    qCWarning(lcShared).noquote() << "[Nebrik] translation key removal from the Secret Service failed for" << account
                                  << ": status" << answer.status << answer.error;
    return false;
}

void invalidateCache()
{
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    c.keys.clear();
}

}  // namespace NebrikShared::TranslationKeychain
