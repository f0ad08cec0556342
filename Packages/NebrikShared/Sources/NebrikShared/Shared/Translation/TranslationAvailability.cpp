#include "NebrikShared/Shared/Translation/TranslationAvailability.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/AppleTranslationProvider.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationKeychain.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Translation/OnDeviceTranslationEngine.h"

namespace NebrikShared::TranslationAvailability {

namespace {

using Configuration = TranslationProviderConfiguration;

std::optional<bool> appleEngineSupportedOverride;

}  // namespace

bool appleEngineSupported()
{
    return appleEngineSupportedOverride.value_or(Platform::OnDeviceTranslationEngine::isInstalled());
}

QList<Configuration> providers()
{
    return TranslationPreferences::providers();
}

Configuration defaultProvider()
{
    const QList<Configuration> list = providers();
    return list.isEmpty() ? Configuration::apple() : list.first();
}

bool isReady(const Configuration& configuration)
{
    if (configuration.isAppleOnDevice())
        return appleEngineSupported();
    return configuration.isComplete() && TranslationKeychain::hasAPIKey(configuration.keychainAccount);
}

bool isAvailable()
{
    TranslationDiagnostics::global(QStringLiteral("availabilityChecks"), 1);
    for (const Configuration& configuration : providers()) {
        if (isReady(configuration))
            return true;
    }
    return false;
}

std::optional<Configuration> providerForNewTranslation()
{
    const QList<Configuration> list = providers();
    const Configuration candidate =
        NebrikCore::TranslationProviderList::resolve(list.isEmpty() ? Configuration::apple().id : list.first().id,
                                                     list);
    if (isReady(candidate))
        return candidate;
    for (const Configuration& configuration : list) {
        if (isReady(configuration))
            return configuration;
    }
    return std::nullopt;
}

std::optional<EngineMaker> engine(const Configuration& configuration, bool userInitiated,
                                  TranslationEngineSupport& support)
{
    if (configuration.isAppleOnDevice()) {
        if (!appleEngineSupported())
            return std::nullopt;
        AppleTranslationProvider probe(support.host(), support.detector(), userInitiated);
        return EngineMaker{probe.id(), probe.displayName(), [&support, userInitiated] {
                               return std::make_unique<AppleTranslationProvider>(support.host(), support.detector(),
                                                                                 userInitiated);
                           }};
    }
    if (!TranslationKeychain::hasAPIKey(configuration.keychainAccount))
        return std::nullopt;
    const CloudTranslationProvider::Backend backend = CloudTranslationProvider::backend(configuration);
    const QString name = configuration.displayName([](const QString& key) { return L(key); });
    return EngineMaker{CloudTranslationProvider::id(backend), CloudTranslationProvider::displayName(backend, name),
                       [configuration,
                        services = support.cloud()]() -> std::unique_ptr<NebrikCore::TranslationProviding> {
                           const std::optional<QString> key =
                               TranslationKeychain::apiKey(configuration.keychainAccount);
                           if (!key)
                               throw NebrikCore::TranslationFailure({NebrikCore::TranslationError::Unavailable{}});
                           return std::make_unique<CloudTranslationProvider>(configuration, *key, services);
                       }};
}

std::optional<EngineMaker> provider(bool userInitiated, TranslationEngineSupport& support)
{
    const std::optional<Configuration> configuration = providerForNewTranslation();
    return configuration ? engine(*configuration, userInitiated, support) : std::nullopt;
}

QString displayName(const QString& providerID)
{
    const std::optional<Configuration> configuration = TranslationPreferences::provider(providerID);
    if (!configuration)
        return providerID;
    return configuration->displayName([](const QString& key) { return L(key); });
}

QString unavailableReasonKey()
{
    // Only the clipboard product offers cloud engines; elsewhere the on-device
    // engine is the only way.
    if (BuildTarget::current().product != BuildProduct::nebrik)
        return QStringLiteral("translate.unavailable.needsOS15");
    if (!appleEngineSupported())
        return QStringLiteral("translate.unavailable.needsOS15orCloud");
    return QStringLiteral("translate.unavailable.needsKey");
}

namespace Testing {
void setAppleEngineSupported(std::optional<bool> supported)
{
    appleEngineSupportedOverride = supported;
}
}  // namespace Testing

}  // namespace NebrikShared::TranslationAvailability
