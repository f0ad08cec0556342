#include "NebrikShared/Shared/Translation/TranslationPreferences.h"

#include "NebrikCore/Translation/TranslationProviderTemplate.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Json/JsonCodec.h"

#include <atomic>
#include <stdexcept>

namespace NebrikShared::TranslationPreferences {

namespace {

using Configuration = TranslationProviderConfiguration;
using Kind = Configuration::Kind;
using NebrikCore::TranslationProviderTemplate;
namespace List = NebrikCore::TranslationProviderList;

std::atomic<bool> didMigrateOrder = false;

QString nonEmpty(const std::optional<QString>& value, const QString& fallback)
{
    return value && !value->isEmpty() ? *value : fallback;
}

// The one engine the older settings chose, when it was a cloud engine.
QList<Configuration> migratedFromLegacyEngineSettings(const Platform::UserDefaults& defaults)
{
    const std::optional<QString> engine = defaults.string(QStringLiteral("translation.engine"));
    if (!engine)
        return {};
    if (*engine == QLatin1String("deepL")) {
        const QString freeKey = QStringLiteral("translation.deepl.free");
        const bool free = defaults.object(freeKey).isValid() ? defaults.boolValue(freeKey) : true;
        return {{QStringLiteral("deepl"), QStringLiteral("DeepL"), Kind::deepL, QString(), QString(), free,
                 QStringLiteral("deepl")}};
    }
    if (*engine != QLatin1String("openAICompatible"))
        return {};
    const QString preset =
        defaults.string(QStringLiteral("translation.cloud.preset")).value_or(QStringLiteral("openAI"));
    const TranslationProviderTemplate chosen = preset == QLatin1String("deepSeek")
                                                   ? TranslationProviderTemplate::deepSeek
                                                   : TranslationProviderTemplate::openAI;
    Configuration entry = NebrikCore::ProviderTemplate::configuration(chosen, toRaw(chosen));
    entry.endpoint = nonEmpty(defaults.string(QStringLiteral("translation.cloud.endpoint")), entry.endpoint);
    entry.model = nonEmpty(defaults.string(QStringLiteral("translation.cloud.model")), entry.model);
    // The older settings kept the key under the preset's name.
    entry.keychainAccount = QStringLiteral("openai-compatible.") + preset;
    return {entry};
}

QList<QString> ids(const QList<Configuration>& list)
{
    QList<QString> result;
    for (const Configuration& entry : list)
        result.append(entry.id);
    return result;
}

// Once per installation: the engine selected by the older settings comes first.
// A stored list this version cannot read is never written over: it may be a
// newer version's, and the person's.
QList<Configuration> migrateSelectionIntoOrder(Platform::UserDefaults& defaults, const QList<Configuration>& list,
                                               bool keepsStoredValue)
{
    if (didMigrateOrder.exchange(true))
        return list;
    const QString migratedKey = QStringLiteral("translation.providerOrder.migrated");
    if (defaults.boolValue(migratedKey))
        return list;
    defaults.set(migratedKey, true);
    const QString selectedKey = QStringLiteral("translation.selectedProvider");
    const std::optional<QString> selected = defaults.string(selectedKey);
    const QList<Configuration> reordered = List::applyingLegacyDefault(list, selected);
    defaults.remove(selectedKey);
    if (ids(reordered) == ids(list))
        return list;
    if (keepsStoredValue)
        return reordered;
    try {
        defaults.set(providersKey, Platform::Json::encodeArray(reordered));
    } catch (const std::exception&) {
        // Nothing stored; the order still holds for this read.
    }
    return reordered;
}

}  // namespace

QList<Configuration> providers()
{
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    std::optional<QList<Configuration>> stored;
    const std::optional<QByteArray> data = defaults.data(providersKey);
    if (data) {
        try {
            stored = Platform::Json::decodeArray<Configuration>(*data);
        } catch (const Platform::Json::DecodingError&) {
            // Left as it is; the older settings stand in until a list is stored.
        }
    }
    QList<Configuration> list = List::normalized(stored ? *stored : migratedFromLegacyEngineSettings(defaults));
    list = migrateSelectionIntoOrder(defaults, list, data && !stored);
    if (BuildTarget::current().translationCloudProvidersEnabled())
        return list;
    QList<Configuration> onDevice;
    for (const Configuration& entry : list) {
        if (entry.isAppleOnDevice())
            onDevice.append(entry);
    }
    return onDevice;
}

std::optional<Configuration> provider(const QString& id)
{
    for (const Configuration& entry : providers()) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

namespace Testing {
void resetOrderMigration()
{
    didMigrateOrder = false;
}
}  // namespace Testing

}  // namespace NebrikShared::TranslationPreferences
