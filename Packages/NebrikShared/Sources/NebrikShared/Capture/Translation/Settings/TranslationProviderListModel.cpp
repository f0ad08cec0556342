#include "NebrikShared/Capture/Translation/Settings/TranslationProviderListModel.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Text/UnicodeText.h"

#include <QPointer>
#include <QUrl>

namespace NebrikShared {

namespace Preferences = TranslationPreferences;
using Configuration = NebrikCore::TranslationProviderConfiguration;
using Kind = Configuration::Kind;

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QString localized(const QString& key)
{
    return L(key);
}

}  // namespace

bool TranslationProviderDraft::isSavable() const
{
    return configuration.isComplete() && (hasStoredKey || !Platform::UnicodeText::isBlank(apiKey));
}

TranslationProviderListModel::TranslationProviderListModel(TranslationSettingsServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    m_targetLanguage = Preferences::targetLanguage();
    m_secondaryLanguage = Preferences::secondaryLanguage().value_or(Preferences::askEveryTimeTag);
    m_historyEnabled = Preferences::historyEnabled();
    m_historyDays = Preferences::historyDays();
    reload();
    connect(&Preferences::notifier(), &TranslationPreferencesNotifier::didChange, this,
            &TranslationProviderListModel::reload);
}

TranslationProviderListModel::~TranslationProviderListModel() = default;

bool TranslationProviderListModel::hasCloudProvider() const
{
    return std::any_of(m_providers.begin(), m_providers.end(),
                       [](const Configuration& each) { return !each.isAppleOnDevice(); });
}

bool TranslationProviderListModel::onDeviceAvailable() const
{
    return m_services.onDeviceAvailable && m_services.onDeviceAvailable();
}

bool TranslationProviderListModel::showsLanguagePacks() const
{
    return onDeviceAvailable() && std::any_of(m_providers.begin(), m_providers.end(),
                                              [](const Configuration& each) { return each.isAppleOnDevice(); });
}

bool TranslationProviderListModel::hasKey(const QString& account) const
{
    return m_services.hasKey && m_services.hasKey(account);
}

void TranslationProviderListModel::reload()
{
    m_providers = Preferences::providers();
    m_selectedID = m_providers.isEmpty() ? Configuration::appleID : m_providers.first().id;
    // Each value is written back only when it differs, so the exchange with the
    // store (which normalises codes and notifies again) ends once both agree.
    if (const QString target = Preferences::targetLanguage(); target != m_targetLanguage)
        setTargetLanguage(target);
    if (const QString secondary = Preferences::secondaryLanguage().value_or(Preferences::askEveryTimeTag);
        secondary != m_secondaryLanguage)
        setSecondaryLanguage(secondary);
    if (const bool enabled = Preferences::historyEnabled(); enabled != m_historyEnabled)
        setHistoryEnabled(enabled);
    if (const int days = Preferences::historyDays(); days != m_historyDays)
        setHistoryDays(days);
    Q_EMIT changed();
}

void TranslationProviderListModel::setTargetLanguage(const QString& code)
{
    if (code == m_targetLanguage)
        return;
    m_targetLanguage = code;
    Preferences::setTargetLanguage(code);
    Q_EMIT changed();
}

void TranslationProviderListModel::setSecondaryLanguage(const QString& code)
{
    if (code == m_secondaryLanguage)
        return;
    m_secondaryLanguage = code;
    Preferences::setSecondaryLanguage(code == Preferences::askEveryTimeTag ? std::nullopt
                                                                           : std::optional<QString>(code));
    Q_EMIT changed();
}

void TranslationProviderListModel::setHistoryEnabled(bool enabled)
{
    if (enabled == m_historyEnabled)
        return;
    m_historyEnabled = enabled;
    Preferences::setHistoryEnabled(enabled);
    Q_EMIT changed();
}

void TranslationProviderListModel::setHistoryDays(int days)
{
    if (days == m_historyDays)
        return;
    m_historyDays = days;
    Preferences::setHistoryDays(days);
    Q_EMIT changed();
}

void TranslationProviderListModel::setEditing(std::optional<TranslationProviderDraft> draft)
{
    m_editing = std::move(draft);
    m_editorMessage.clear();
    m_saving = false;
    ++m_saveNumber;
    Q_EMIT editingChanged();
    Q_EMIT changed();
}

void TranslationProviderListModel::edit(const Configuration& engine)
{
    setEditing(TranslationProviderDraft{engine, QString(), hasKey(engine.keychainAccount), false});
}

void TranslationProviderListModel::add(Template preset)
{
    const QString id = NebrikCore::TranslationProviderList::freshID(preset, m_providers);
    Configuration configuration = NebrikCore::ProviderTemplate::configuration(preset, id);
    if (configuration.name.isEmpty())
        configuration.name = L(QStringLiteral("translate.provider.custom"));
    setEditing(TranslationProviderDraft{configuration, QString(), false, true});
}

void TranslationProviderListModel::commit(const TranslationProviderDraft& draft)
{
    // Refused before anything is stored: the draft stays in the editor.
    if (Configuration::needsEndpointAndModel(draft.configuration.kind) &&
        CloudTranslationProvider::sendsKeyInClear(draft.configuration.endpoint)) {
        m_editorMessage = L(QStringLiteral("translate.error.insecureEndpoint"));
        Q_EMIT changed();
        return;
    }
    const QString key = Platform::UnicodeText::trimmed(draft.apiKey);
    if (key.isEmpty() || !m_services.storeKey) {
        finishCommit(draft);
        return;
    }
    m_saving = true;
    m_editorMessage.clear();
    const quint64 save = ++m_saveNumber;
    Q_EMIT changed();
    QPointer<TranslationProviderListModel> self(this);
    m_services.storeKey(key, draft.configuration.keychainAccount, [self, save, draft](bool stored) {
        // The editor was closed or replaced meanwhile: that save is over.
        if (!self || save != self->m_saveNumber)
            return;
        self->m_saving = false;
        if (!stored) {
            // Nothing changes and the typed key stays in the editor: it is kept
            // nowhere else.
            self->m_editorMessage = L(QStringLiteral("translate.provider.keyFailed"));
            TranslationDiagnostics::warn(QStringLiteral("engine not saved: its key could not be stored (account ") +
                                         draft.configuration.keychainAccount + QLatin1Char(')'));
            Q_EMIT self->changed();
            return;
        }
        self->finishCommit(draft);
    });
}

void TranslationProviderListModel::finishCommit(const TranslationProviderDraft& draft)
{
    QList<Configuration> list;
    for (const Configuration& each : std::as_const(m_providers)) {
        if (!each.isAppleOnDevice())
            list.append(each);
    }
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const Configuration& each) { return each.id == draft.configuration.id; });
    if (at != list.end())
        *at = draft.configuration;
    else
        list.append(draft.configuration);
    // The on-device engine always goes last, so the first cloud engine becomes the default.
    list.append(Configuration::apple());
    m_verdicts.remove(draft.configuration.id);
    m_editing.reset();
    m_editorMessage.clear();
    m_saving = false;
    ++m_saveNumber;
    Preferences::setProviders(list);
    if (m_services.clearCache)
        m_services.clearCache();
    Q_EMIT editingChanged();
    reload();
}

void TranslationProviderListModel::remove(const Configuration& engine)
{
    if (engine.isAppleOnDevice())
        return;
    if (m_services.deleteKey) {
        const QString account = engine.keychainAccount;
        m_services.deleteKey(account, [account](bool removed) {
            if (!removed)
                TranslationDiagnostics::warn(
                    QStringLiteral("the key of a removed engine could not be deleted (account ") + account +
                    QLatin1Char(')'));
        });
    }
    QList<Configuration> list = m_providers;
    list.removeIf([&](const Configuration& each) { return each.id == engine.id; });
    m_verdicts.remove(engine.id);
    Preferences::setProviders(list);
    if (m_services.clearCache)
        m_services.clearCache();
    reload();
}

void TranslationProviderListModel::move(int from, int to)
{
    if (from == to)
        return;
    Preferences::setProviders(NebrikCore::TranslationProviderList::moved(m_providers, from, to));
    reload();
}

void TranslationProviderListModel::test(const Configuration& engine)
{
    const quint64 number = ++m_testNumber;
    m_testingID = engine.id;
    m_verdicts.remove(engine.id);
    Q_EMIT changed();
    if (!m_services.runTest)
        return;
    QPointer<TranslationProviderListModel> self(this);
    const QString id = engine.id;
    m_services.runTest(engine, [self, number, id](const TranslationConnectionTest::Outcome& outcome) {
        // A later test replaced this one: its outcome belongs to nobody.
        if (!self || number != self->m_testNumber)
            return;
        self->m_testingID.reset();
        if (const auto* success = std::get_if<TranslationConnectionTest::Success>(&outcome)) {
            self->m_verdicts.insert(id, Passed{success->pairLabel + separator +
                                               L(QStringLiteral("translate.test.seconds"), success->seconds) +
                                               separator + success->translation});
        } else if (const auto* missing = std::get_if<TranslationConnectionTest::PackMissing>(&outcome)) {
            self->m_verdicts.insert(id, PackMissing{missing->source.isEmpty() ? std::nullopt
                                                                              : std::optional<QString>(missing->source),
                                                    missing->target, missing->message});
        } else {
            self->m_verdicts.insert(id, Failed{std::get<TranslationConnectionTest::Failure>(outcome).message});
        }
        Q_EMIT self->changed();
    });
}

std::optional<QString> TranslationProviderListModel::verdictText(const Configuration& engine) const
{
    const auto found = m_verdicts.constFind(engine.id);
    if (found == m_verdicts.constEnd())
        return std::nullopt;
    // A server may echo the key back: the row redacts it as the log does.
    return TranslationDiagnostics::redacted(std::visit(
        [](const auto& verdict) -> QString {
            using T = std::decay_t<decltype(verdict)>;
            if constexpr (std::is_same_v<T, Passed>)
                return verdict.text;
            else
                return verdict.message;
        },
        *found));
}

namespace TranslationProviderRowText {

QString summary(const Configuration& engine, bool hasKey, bool onDeviceAvailable)
{
    const QString kindLabel = L(Configuration::titleKey(engine.kind));
    QStringList parts;
    if (kindLabel != engine.displayName(localized))
        parts.append(kindLabel);
    if (Configuration::needsEndpointAndModel(engine.kind)) {
        if (const QString model = Platform::UnicodeText::trimmed(engine.model); !model.isEmpty())
            parts.append(model);
        const QUrl url(engine.endpoint, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            parts.append(url.host());
    }
    if (engine.kind == Kind::deepL)
        parts.append(engine.deepLUsesFreeAPI ? QStringLiteral("API Free") : QStringLiteral("API Pro"));
    if (engine.isAppleOnDevice()) {
        if (!onDeviceAvailable)
            parts.append(L(QStringLiteral("translate.provider.incomplete")));
    } else if (!(engine.isComplete() && hasKey)) {
        parts.append(L(hasKey ? QStringLiteral("translate.provider.incomplete")
                              : QStringLiteral("translate.provider.needsKey")));
    }
    return parts.join(separator);
}

Badge badge(const TranslationProviderListModel& model, const Configuration& engine)
{
    if (model.testingID() == engine.id)
        return Badge::running;
    const auto found = model.verdicts().constFind(engine.id);
    if (found == model.verdicts().constEnd())
        return Badge::none;
    if (std::holds_alternative<TranslationProviderListModel::Passed>(*found))
        return Badge::passed;
    if (std::holds_alternative<TranslationProviderListModel::PackMissing>(*found))
        return Badge::packMissing;
    return Badge::failed;
}

QString endpointPlaceholder(Configuration::Kind kind)
{
    return kind == Kind::anthropic ? NebrikCore::ProviderTemplate::anthropicBaseURL
                                   : NebrikCore::ProviderTemplate::openAIBaseURL;
}

QString modelPlaceholder(Configuration::Kind kind)
{
    return kind == Kind::anthropic ? QStringLiteral("claude-haiku-4-5-20251001") : QStringLiteral("gpt-4o-mini");
}

QString keyPlaceholder(bool hasStoredKey)
{
    return hasStoredKey ? L(QStringLiteral("translate.provider.keyStored")) : QStringLiteral("sk-\u2026");
}

QString templateTitle(NebrikCore::TranslationProviderTemplate preset)
{
    if (const std::optional<QString> key = NebrikCore::ProviderTemplate::titleKey(preset))
        return L(*key);
    return NebrikCore::ProviderTemplate::displayName(preset);
}

}  // namespace TranslationProviderRowText

}  // namespace NebrikShared
