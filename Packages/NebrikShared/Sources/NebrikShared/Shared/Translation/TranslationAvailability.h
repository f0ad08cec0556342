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
#include "NebrikCore/Translation/TranslationProviding.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {
class TranslationEngineSupport;
}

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
// An engine for a configuration, still to be made: its id and name are known
// at once, on the main thread; make() builds it and, for a cloud kind, first
// reads the key. make() waits for the key store (an unlock prompt, say), so
// it runs on a worker thread; a key that is gone by then fails it as
// `unavailable`.
struct EngineMaker {
    QString id;
    QString displayName;
    std::function<std::unique_ptr<NebrikCore::TranslationProviding>()> make;
};

// Where engines come from: engine() with the process's engine support, or a
// test's fakes.
using EngineSource = std::function<std::optional<EngineMaker>(const TranslationProviderConfiguration& configuration,
                                                              bool userInitiated)>;

// The on-device engine when it is installed; a cloud engine when its account
// has a key (the flag: the key itself is read by make()). Completeness is not
// asked. None otherwise.
std::optional<EngineMaker> engine(const TranslationProviderConfiguration& configuration, bool userInitiated,
                                  TranslationEngineSupport& support);
// The engine of providerForNewTranslation(), or none.
std::optional<EngineMaker> provider(bool userInitiated, TranslationEngineSupport& support);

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
