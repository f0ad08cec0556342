#pragma once
// Secrets in the desktop's Secret Service (gnome-keyring, KWallet): items of
// the default collection found by two attributes, `service` and `account`.
// libsecret lives in libstikto-secrets.so, opened at the first call and never
// at launch; without the module every call answers kNotAvailable.
//
// Every call blocks until the Secret Service answers, and a locked collection
// makes it wait for a person at an unlock prompt. So no call runs on the main
// thread: there each is refused with kInteractionNotAllowed and touches
// nothing. Any other thread may call, several at once.
//
// Secrets are never logged here; the messages of failures come from the
// service and name no secret.
#include "Platform/Secrets/SecretsModule.h"

#include <QByteArray>
#include <QString>

namespace Platform::SecretService {

struct Answer {
    // kSuccess, kItemNotFound, kNotAvailable (no Secret Service, or no module),
    // kAuthFailed (locked, prompt dismissed), kInteractionNotAllowed (main
    // thread) or kInternalFailure.
    int status = kInternalFailure;
    // The secret's bytes, after a successful lookup.
    QByteArray secret;
    // What went wrong, for a log; empty on success and for "no such item".
    QString error;
};

Answer lookup(const QString& service, const QString& account);
// Stores the secret under the attributes, replacing the secret of an item that
// has them; `label` is the name the keyring's own tools show.
Answer store(const QString& service, const QString& account, const QString& label, const QByteArray& secret);
// kItemNotFound when there was nothing to remove.
Answer remove(const QString& service, const QString& account);

// Whether the module has been opened in this process.
bool isLoaded();

}  // namespace Platform::SecretService
