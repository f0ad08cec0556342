#pragma once
// Whether translation can be offered, and with which configured engine a new
// translation starts. Nothing is kept: every answer reads the engine list
// (TranslationPreferences), whether the on-device engine is installed, the
// key flags of the cloud engines (TranslationKeychain) and the running
// product anew, so a change of settings shows at the next call.
//
// An engine is ready when it can translate now: the on-device engine when it
// is installed; a cloud engine when its entry is complete and its account has
// a key. Main thread (the key flags and the engine list live in the user
// defaults).
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared::TranslationAvailability {

using NebrikCore::TranslationProviderConfiguration;

// Whether the on-device engine is installed on this machine.
bool appleEngineSupported();
// The configured engines, in order.
QList<TranslationProviderConfiguration> providers();
// The first configured engine; the on-device entry when none is.
TranslationProviderConfiguration defaultProvider();
bool isReady(const TranslationProviderConfiguration& configuration);
// Whether some configured engine is ready. Each call adds one to the
// diagnostic total "availabilityChecks".
bool isAvailable();
// The first configured engine when it is ready, else the first ready one.
std::optional<TranslationProviderConfiguration> providerForNewTranslation();
// The name shown for the configured engine with that id; the id itself when
// none has it.
QString displayName(const QString& providerID);
// The localisation key that says why translation is unavailable.
QString unavailableReasonKey();

namespace Testing {
// Makes appleEngineSupported() answer the given value until called with
// nothing (the installed engine is asked again).
void setAppleEngineSupported(std::optional<bool> supported);
}  // namespace Testing

}  // namespace NebrikShared::TranslationAvailability
