#include "NebrikShared/Capture/Translation/TranslationResultModel.h"

#include "NebrikShared/Capture/Translation/TranslationCardTextSize.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"

#include <QPointer>

namespace NebrikShared {

using Configuration = NebrikCore::TranslationProviderConfiguration;

namespace {

QString localized(const QString& key)
{
    return L(key);
}

}  // namespace

TranslationResultModel::TranslationResultModel(QImage image, QRectF screenRect, Actions actions,
                                               TranslationCardServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_layout(TranslationPreferences::cardLayout())
    , m_fontSize(TranslationPreferences::cardFontSize())
    , m_image(std::move(image))
    , m_screenRect(screenRect)
    , m_actions(std::move(actions))
    , m_showsLanguageHint(TranslationPreferences::showsLanguageHint())
{
    const QList<Configuration> engines = m_services.providers();
    m_selectedProviderID = engines.isEmpty() ? Configuration::apple().id : engines.first().id;
}

TranslationResultModel::TranslationResultModel(const QString& source, const QString& translation,
                                               const NebrikCore::TranslationLanguagePair& pair, const QString& engine,
                                               QRectF screenRect, Actions actions, TranslationCardServices services,
                                               QObject* parent)
    : TranslationResultModel(QImage(), screenRect, std::move(actions), std::move(services), parent)
{
    m_lastPair = pair;
    m_sourceDraft = source;
    m_phase = Phase::ready;
    m_pairLabel = LanguageDisplayName::pair(pair.source, pair.target);
    for (const Configuration& configuration : m_services.providers()) {
        if (configuration.displayName(localized) == engine) {
            m_selectedProviderID = configuration.id;
            break;
        }
    }
    m_drafts.insert(m_selectedProviderID, translation);
    m_statuses.insert(m_selectedProviderID, Ready{});
    m_expanded = {m_selectedProviderID};
}

TranslationResultModel::~TranslationResultModel()
{
    cancel();
}

// MARK: Published setters

void TranslationResultModel::setKeptOnScreen(bool kept)
{
    if (kept == m_keptOnScreen)
        return;
    m_keptOnScreen = kept;
    Q_EMIT keptOnScreenChanged();
    if (onKeptOnScreenChanged)
        onKeptOnScreenChanged(kept);
}

void TranslationResultModel::setLayout(NebrikCore::TranslationCardLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    TranslationPreferences::setCardLayout(layout);
    Q_EMIT layoutChanged();
}

void TranslationResultModel::setContentScrolls(bool scrolls)
{
    if (scrolls == m_contentScrolls)
        return;
    m_contentScrolls = scrolls;
    Q_EMIT contentScrollsChanged();
}

void TranslationResultModel::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void TranslationResultModel::setStatus(const QString& id, EngineStatus status)
{
    const auto found = m_statuses.constFind(id);
    if (found != m_statuses.constEnd() && *found == status)
        return;
    m_statuses.insert(id, std::move(status));
    Q_EMIT statusesChanged();
}

void TranslationResultModel::setDraft(const QString& id, const QString& text)
{
    const auto found = m_drafts.constFind(id);
    if (found != m_drafts.constEnd() && *found == text)
        return;
    m_drafts.insert(id, text);
    Q_EMIT draftsChanged();
}

void TranslationResultModel::setSelected(const QString& id)
{
    if (id == m_selectedProviderID)
        return;
    m_selectedProviderID = id;
    Q_EMIT selectedProviderIDChanged();
}

void TranslationResultModel::setSourceDraft(const QString& text, bool edited)
{
    if (text != m_sourceDraft) {
        m_sourceDraft = text;
        Q_EMIT sourceDraftChanged();
    }
    if (edited != m_sourceWasEdited) {
        m_sourceWasEdited = edited;
        Q_EMIT sourceWasEditedChanged();
    }
}

void TranslationResultModel::setPairFrom(const NebrikCore::TranslationLanguagePair& pair)
{
    m_lastPair = pair;
    const QString label = LanguageDisplayName::pair(pair.source, pair.target);
    if (label != m_pairLabel) {
        m_pairLabel = label;
        Q_EMIT pairLabelChanged();
    }
}

void TranslationResultModel::clearPair()
{
    m_lastPair.reset();
    if (m_pairLabel.isEmpty())
        return;
    m_pairLabel.clear();
    Q_EMIT pairLabelChanged();
}

// MARK: Derived values

QString TranslationResultModel::title() const
{
    switch (m_phase) {
    case Phase::recognizing: return L(QStringLiteral("translate.card.recognizing"));
    case Phase::empty: return L(QStringLiteral("translate.error.noText"));
    case Phase::ready: break;
    }
    const bool translating = isTranslatingAnything();
    // A source emptied by hand: nothing to translate, whatever ran before.
    if (!translating && m_sourceDraft.trimmed().isEmpty())
        return L(QStringLiteral("translate.error.noText"));
    if (!m_pairLabel.isEmpty())
        return m_pairLabel;
    if (translating)
        return m_elapsedSeconds >= 2 ? L(QStringLiteral("annotation.translate.running.elapsed"), m_elapsedSeconds)
                                     : L(QStringLiteral("translate.card.translating"));
    // Nothing runs: the title says what the card is waiting for.
    const std::optional<EngineStatus> selected = status(m_selectedProviderID);
    if (selected && std::holds_alternative<NeedsTarget>(*selected))
        return L(QStringLiteral("translate.card.chooseTarget"));
    return L(QStringLiteral("translate.card.title"));
}

std::optional<TranslationResultModel::EngineStatus> TranslationResultModel::status(const QString& id) const
{
    const auto found = m_statuses.constFind(id);
    if (found == m_statuses.constEnd())
        return std::nullopt;
    return *found;
}

QString TranslationResultModel::translationDraft() const
{
    return m_drafts.value(m_selectedProviderID);
}

std::optional<QString> TranslationResultModel::translationText() const
{
    const QString text = translationDraft().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<TranslationPipeline::Output> TranslationResultModel::output() const
{
    const auto found = m_outputs.find(m_selectedProviderID);
    if (found == m_outputs.end())
        return std::nullopt;
    return found->second;
}

QString TranslationResultModel::recognizedText() const
{
    QStringList texts;
    for (const NebrikCore::TextBlock& block : m_blocks)
        texts.append(block.text);
    return texts.join(QLatin1Char('\n'));
}

bool TranslationResultModel::isTranslatingAnything() const
{
    return std::any_of(m_statuses.cbegin(), m_statuses.cend(),
                       [](const EngineStatus& status) { return std::holds_alternative<Running>(status); });
}

QString TranslationResultModel::currentTarget() const
{
    if (const std::optional<TranslationPipeline::Output> selected = output())
        return selected->pair.target;
    if (m_lastPair)
        return m_lastPair->target;
    if (m_services.sessionTargetOverride)
        if (const std::optional<QString> session = m_services.sessionTargetOverride())
            return *session;
    return TranslationPreferences::targetLanguage();
}

std::optional<Configuration> TranslationResultModel::provider(const QString& id) const
{
    for (const Configuration& configuration : m_services.providers())
        if (configuration.id == id)
            return configuration;
    return std::nullopt;
}

QString TranslationResultModel::firstProviderID() const
{
    const QList<Configuration> engines = m_services.providers();
    return engines.isEmpty() ? QString() : engines.first().id;
}

QSet<QString> TranslationResultModel::initialExpansion(const QList<Configuration>& engines)
{
    QSet<QString> ids;
    if (engines.isEmpty())
        return ids;
    ids.insert(engines.first().id);
    for (const Configuration& configuration : engines)
        if (configuration.isAppleOnDevice())
            ids.insert(configuration.id);
    return ids;
}

// MARK: Recognition

void TranslationResultModel::openLeadingSection()
{
    const QList<Configuration> engines = m_services.providers();
    if (!m_expanded.isEmpty() || engines.isEmpty())
        return;
    m_expanded = initialExpansion(engines);
    Q_EMIT expandedChanged();
    setSelected(engines.first().id);
}

void TranslationResultModel::start()
{
    openLeadingSection();
    if (m_image.isNull()) {
        translateExpanded();
        return;
    }
    if (m_recognition.stop) {
        m_recognition.stop->request_stop();
        if (m_recognition.run)
            m_recognition.run->end(QStringLiteral("cancelled"));
    }
    setPhase(Phase::recognizing);
    startTicker();
    const std::shared_ptr<TranslationDiagnostics::Run> run =
        TranslationDiagnostics::begin(QStringLiteral("region"), *m_services.scheduler);
    run->stage(QStringLiteral("region.start"), QStringLiteral("%1x%2px").arg(m_image.width()).arg(m_image.height()));
    m_recognition = {++m_nextGeneration, std::make_shared<std::stop_source>(), run};
    const quint64 generation = m_recognition.generation;
    QPointer<TranslationResultModel> guard(this);
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    m_services.recognize(m_image, m_recognition.stop->get_token(),
                         [guard, generation, run](QList<NebrikCore::TextBlock> blocks) {
                             if (!guard) {
                                 run->end(QStringLiteral("gone"));
                                 return;
                             }
                             if (guard->m_recognition.generation != generation || !guard->m_recognition.run)
                                 return;
                             const TranslationDiagnostics::CurrentRunBinding bound(run);
                             TranslationResultModel& model = *guard;
                             model.m_recognition.run = nullptr;
                             model.m_blocks = std::move(blocks);
                             model.setSourceDraft(model.recognizedText(), false);
                             model.lookUpWord();
                             if (!model.m_blocks.isEmpty()) {
                                 model.setPhase(Phase::ready);
                                 model.translateExpanded(run);
                             } else {
                                 model.setPhase(Phase::empty);
                                 run->end(QStringLiteral("no text recognized"));
                                 model.stopTickerIfIdle();
                             }
                         });
}

void TranslationResultModel::cancel()
{
    if (m_recognition.stop)
        m_recognition.stop->request_stop();
    if (m_recognition.run)
        m_recognition.run->end(QStringLiteral("cancelled"));
    m_recognition = {};
    const std::map<QString, EngineJob> jobs = m_engineJobs;
    for (const auto& [id, job] : jobs)
        retire(id);
    m_engineJobs.clear();
    m_ticker.cancel();
    m_tickerRunning = false;
}

// MARK: Sections

void TranslationResultModel::toggleSection(const QString& id)
{
    if (m_expanded.contains(id)) {
        m_expanded.remove(id);
        Q_EMIT expandedChanged();
        if (id == m_selectedProviderID) {
            for (const Configuration& configuration : m_services.providers()) {
                if (m_expanded.contains(configuration.id)) {
                    setSelected(configuration.id);
                    lookUpTranslatedWord();
                    break;
                }
            }
        }
        return;
    }
    selectProvider(id);
}

void TranslationResultModel::selectProvider(const QString& id)
{
    setSelected(id);
    lookUpTranslatedWord();
    if (!m_expanded.contains(id)) {
        m_expanded.insert(id);
        Q_EMIT expandedChanged();
    }
    const std::optional<EngineStatus> current = status(id);
    if (!hasResult(id) && !(current && std::holds_alternative<Running>(*current)))
        translate(id);
}

// MARK: Ticker, hint and text size

void TranslationResultModel::startTicker()
{
    if (m_elapsedSeconds != 0) {
        m_elapsedSeconds = 0;
        Q_EMIT elapsedSecondsChanged();
    }
    m_ticker.cancel();
    m_tickerRunning = true;
    QPointer<TranslationResultModel> guard(this);
    m_ticker = m_services.scheduler->after(1.0, [guard] {
        if (guard)
            guard->tick();
    });
}

void TranslationResultModel::tick()
{
    if (!m_tickerRunning)
        return;
    if (m_phase == Phase::recognizing || isTranslatingAnything()) {
        ++m_elapsedSeconds;
        Q_EMIT elapsedSecondsChanged();
    }
    QPointer<TranslationResultModel> guard(this);
    m_ticker = m_services.scheduler->after(1.0, [guard] {
        if (guard)
            guard->tick();
    });
}

void TranslationResultModel::stopTickerIfIdle()
{
    if (isTranslatingAnything())
        return;
    m_ticker.cancel();
    m_tickerRunning = false;
}

void TranslationResultModel::countLanguageHint()
{
    if (!m_showsLanguageHint || m_languageHintCounted)
        return;
    m_languageHintCounted = true;
    TranslationPreferences::languageHintWasShown();
}

void TranslationResultModel::dismissLanguageHint()
{
    if (!m_showsLanguageHint)
        return;
    m_showsLanguageHint = false;
    TranslationPreferences::setLanguageHintDismissed(true);
    Q_EMIT showsLanguageHintChanged();
}

void TranslationResultModel::setFontSize(double size)
{
    const double value = TranslationCardTextSize::clamped(size);
    if (value == m_fontSize)
        return;
    m_fontSize = value;
    TranslationPreferences::setCardFontSize(value);
    Q_EMIT fontSizeChanged();
}

void TranslationResultModel::scrollFontSize(double delta)
{
    const auto [steps, remainder] = TranslationCardTextSize::scrollSteps(m_scrollRemainder, delta);
    m_scrollRemainder = remainder;
    if (steps != 0)
        setFontSize(TranslationCardTextSize::stepped(m_fontSize, steps));
}

void TranslationResultModel::editSource(const QString& text)
{
    setSourceDraft(text, text != recognizedText());
    lookUpWord();
}

void TranslationResultModel::editDraft(const QString& id, const QString& text)
{
    setDraft(id, text);
    if (id == firstProviderID())
        lookUpTranslatedWord();
}

}  // namespace NebrikShared
