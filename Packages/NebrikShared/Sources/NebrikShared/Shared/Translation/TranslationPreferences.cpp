#include "NebrikShared/Shared/Translation/TranslationPreferences.h"

#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikCore/Translation/TranslationProviderTemplate.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Locale/PreferredLanguages.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace NebrikShared::TranslationPreferences {

namespace {

using Configuration = TranslationProviderConfiguration;
using Kind = Configuration::Kind;
using NebrikCore::TranslationProviderTemplate;
namespace List = NebrikCore::TranslationProviderList;

namespace Policy = NebrikCore::TranslationLanguagePolicy;

// Set by exchange, so only the first reading thread migrates.
std::atomic<bool> didMigrateOrder = false;

const QString cardLayoutKey = QStringLiteral("translation.card.layout");
const QString cardWidthKey = QStringLiteral("translation.card.width");
const QString cardHeightKey = QStringLiteral("translation.card.height");
const QString cardFontSizeKey = QStringLiteral("translation.card.fontSize");
const QString clipPaneHeightKey = QStringLiteral("translation.clipPane.height");
const QString hintShownKey = QStringLiteral("translation.languageHint.shown");
const QString hintDismissedKey = QStringLiteral("translation.languageHint.dismissed");

Platform::UserDefaults& store()
{
    return Platform::UserDefaults::standard();
}

void post()
{
    Q_EMIT notifier().didChange();
}

QMutex prunerMutex;
std::function<void(int)> historyPruner;

double fontSizeClamped(double size)
{
    if (!std::isfinite(size))
        return 13;
    return std::clamp(std::round(size), 9.0, 30.0);
}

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

const QStringList& offeredLanguages()
{
    static const QStringList languages = {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en"),
                                          QStringLiteral("ja"),      QStringLiteral("ko"),      QStringLiteral("de"),
                                          QStringLiteral("fr"),      QStringLiteral("es"),      QStringLiteral("it"),
                                          QStringLiteral("pt"),      QStringLiteral("ru"),      QStringLiteral("ar"),
                                          QStringLiteral("hi"),      QStringLiteral("id"),      QStringLiteral("th"),
                                          QStringLiteral("vi"),      QStringLiteral("tr"),      QStringLiteral("nl"),
                                          QStringLiteral("pl"),      QStringLiteral("uk")};
    return languages;
}

const QList<int>& historyDayOptions()
{
    static const QList<int> options = {7, 30, 90, 365, 0};
    return options;
}

TranslationPreferencesNotifier& notifier()
{
    static TranslationPreferencesNotifier* const instance = new TranslationPreferencesNotifier;
    return *instance;
}

QList<Configuration> providers()
{
    Platform::UserDefaults& defaults = store();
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

void setProviders(const QList<Configuration>& list)
{
    try {
        store().set(providersKey, Platform::Json::encodeArray(List::normalized(list)));
    } catch (const std::exception&) {
        // Nothing stored; the previous list stays.
    }
    post();
}

Configuration selectedProvider()
{
    const QList<Configuration> list = providers();
    return list.isEmpty() ? Configuration::apple() : list.first();
}

QString selectedProviderID()
{
    const QList<Configuration> list = providers();
    return list.isEmpty() ? QStringLiteral("apple") : list.first().id;
}

void moveProvider(int from, int to)
{
    setProviders(List::moved(providers(), from, to));
}

QString targetLanguage()
{
    const std::optional<QString> stored = store().string(targetLanguageKey);
    if (stored && !stored->isEmpty())
        return *stored;
    const QString appLanguage = NebrikShared::code(resolved(interfaceLanguage()));
    return Policy::defaultTarget(Platform::PreferredLanguages::current(), offeredLanguages(), appLanguage);
}

void setTargetLanguage(const QString& code)
{
    store().set(targetLanguageKey, Policy::normalized(code));
    post();
}

std::optional<QString> secondaryLanguage()
{
    const std::optional<QString> stored = store().string(secondaryLanguageKey);
    if (stored && !stored->isEmpty()) {
        if (*stored == askEveryTimeTag)
            return std::nullopt;
        return *stored;
    }
    return Policy::defaultSecondary(targetLanguage(), Platform::PreferredLanguages::current(), offeredLanguages());
}

void setSecondaryLanguage(const std::optional<QString>& code)
{
    store().set(secondaryLanguageKey, code ? Policy::normalized(*code) : askEveryTimeTag);
    post();
}

void makeDefaultTarget(const QString& code)
{
    const Policy::TargetAndSecondary pair = Policy::promotingTarget(code, targetLanguage(), secondaryLanguage());
    Platform::UserDefaults& defaults = store();
    defaults.set(targetLanguageKey, pair.target);
    defaults.set(secondaryLanguageKey, pair.secondary.value_or(askEveryTimeTag));
    defaults.set(hintDismissedKey, true);
    post();
}

QStringList suggestedTargets(const QString& excluding, int limit)
{
    QStringList result;
    const auto consider = [&](const QString& code) {
        const std::optional<QString> offered = Policy::offeredLanguage(code, offeredLanguages());
        if (!offered || Policy::isSameLanguage(*offered, excluding) || result.contains(*offered))
            return;
        result.append(*offered);
    };
    for (const QString& code : Platform::PreferredLanguages::current())
        consider(code);
    consider(QStringLiteral("en"));
    for (const QString& code : offeredLanguages())
        consider(code);
    return result.mid(0, std::max(limit, 0));
}

QString displayName(const QString& code)
{
    return LanguageDisplayName::of(code);
}

bool historyEnabled()
{
    const Platform::UserDefaults& defaults = store();
    return defaults.object(historyEnabledKey).isValid() ? defaults.boolValue(historyEnabledKey) : true;
}

void setHistoryEnabled(bool enabled)
{
    store().set(historyEnabledKey, enabled);
    post();
}

int historyDays()
{
    const Platform::UserDefaults& defaults = store();
    if (!defaults.object(historyDaysKey).isValid())
        return 30;
    const qint64 stored = defaults.integer(historyDaysKey);
    for (int option : historyDayOptions()) {
        if (stored == option)
            return option;
    }
    return 30;
}

void setHistoryDays(int days)
{
    store().set(historyDaysKey, days);
    std::function<void(int)> prune;
    {
        QMutexLocker locker(&prunerMutex);
        prune = historyPruner;
    }
    if (prune)
        prune(days);
    post();
}

void setHistoryPruner(std::function<void(int days)> prune)
{
    QMutexLocker locker(&prunerMutex);
    historyPruner = std::move(prune);
}

TranslationCardLayout cardLayout()
{
    return store().string(cardLayoutKey) == QStringLiteral("horizontal") ? TranslationCardLayout::horizontal
                                                                         : TranslationCardLayout::vertical;
}

void setCardLayout(TranslationCardLayout layout)
{
    store().set(cardLayoutKey, toRaw(layout));
    post();
}

std::optional<QSizeF> cardSize()
{
    const Platform::UserDefaults& defaults = store();
    const double width = defaults.doubleValue(cardWidthKey);
    const double height = defaults.doubleValue(cardHeightKey);
    if (!(width >= 200) || !(height >= 120) || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    // X makes no window side longer than 32,767 pixels; a card also never opens
    // larger than its screen (the card's own size rules see to that).
    constexpr double longestSide = 32767;
    return QSizeF(std::min(width, longestSide), std::min(height, longestSide));
}

void setCardSize(const std::optional<QSizeF>& size)
{
    Platform::UserDefaults& defaults = store();
    if (!size || !std::isfinite(size->width()) || !std::isfinite(size->height())) {
        defaults.remove(cardWidthKey);
        defaults.remove(cardHeightKey);
        return;
    }
    defaults.set(cardWidthKey, size->width());
    defaults.set(cardHeightKey, size->height());
}

double cardFontSize()
{
    const double stored = store().doubleValue(cardFontSizeKey);
    if (!(stored > 0))
        return 13;
    return fontSizeClamped(stored);
}

void setCardFontSize(double size)
{
    store().set(cardFontSizeKey, fontSizeClamped(size));
}

std::optional<double> clipPaneHeight()
{
    const double stored = store().doubleValue(clipPaneHeightKey);
    if (!(stored > 0))
        return std::nullopt;
    if (!std::isfinite(stored))
        return 720.0;
    return std::clamp(stored, 80.0, 720.0);
}

void setClipPaneHeight(const std::optional<double>& height)
{
    if (!height || std::isnan(*height)) {
        store().remove(clipPaneHeightKey);
        return;
    }
    store().set(clipPaneHeightKey, std::clamp(*height, 80.0, 720.0));
}

bool showsLanguageHint()
{
    if (languageHintDismissed())
        return false;
    return store().integer(hintShownKey) < 3;
}

bool languageHintDismissed()
{
    return store().boolValue(hintDismissedKey);
}

void setLanguageHintDismissed(bool dismissed)
{
    store().set(hintDismissedKey, dismissed);
}

void languageHintWasShown()
{
    Platform::UserDefaults& defaults = store();
    defaults.set(hintShownKey, defaults.integer(hintShownKey) + 1);
}

namespace Testing {
void resetOrderMigration()
{
    didMigrateOrder = false;
}
}  // namespace Testing

}  // namespace NebrikShared::TranslationPreferences
