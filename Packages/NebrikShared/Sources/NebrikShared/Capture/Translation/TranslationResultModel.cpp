#include "NebrikShared/Capture/Translation/TranslationResultModel.h"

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
    , m_actions(std::move(actions))
    , m_image(std::move(image))
    , m_screenRect(screenRect)
    , m_layout(TranslationPreferences::cardLayout())
    , m_languageHint(TranslationPreferences::showsLanguageHint() ? LanguageHint::shown : LanguageHint::hidden)
    , m_copyMarks(*m_services.scheduler,
                  [this](TranslationCopyMarks::Mark mark) {
                      if (mark == TranslationCopyMarks::Mark::column)
                          Q_EMIT copiedChanged();
                      else
                          Q_EMIT copiedEngineIDChanged();
                  })
    , m_fontSize(TranslationPreferences::cardFontSize())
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
    m_runs.setDraft(m_selectedProviderID, translation);
    m_runs.setStatus(m_selectedProviderID, Ready{});
    m_runs.setExpanded(m_selectedProviderID, true);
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
    if (m_runs.setStatus(id, std::move(status)))
        Q_EMIT statusesChanged();
}

void TranslationResultModel::setDraft(const QString& id, const QString& text)
{
    if (m_runs.setDraft(id, text))
        Q_EMIT draftsChanged();
}

void TranslationResultModel::setExpanded(const QString& id, bool expanded)
{
    if (m_runs.setExpanded(id, expanded))
        Q_EMIT expandedChanged();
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

QString TranslationResultModel::translationDraft() const
{
    return m_runs.draft(m_selectedProviderID);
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
    if (const TranslationPipeline::Output* selected = m_runs.output(m_selectedProviderID))
        return *selected;
    return std::nullopt;
}

QString TranslationResultModel::recognizedText() const
{
    QStringList texts;
    for (const NebrikCore::TextBlock& block : m_blocks)
        texts.append(block.text);
    return texts.join(QLatin1Char('\n'));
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
    if (!m_runs.expanded().isEmpty() || engines.isEmpty())
        return;
    for (const QString& id : initialExpansion(engines))
        m_runs.setExpanded(id, true);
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
    m_recognition = {++m_recognitionCount, std::make_shared<std::stop_source>(), run};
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
    m_runs.retireAll();
    if (m_ticker)
        m_ticker->cancel();
    m_ticker.reset();
}

// MARK: Sections

void TranslationResultModel::toggleSection(const QString& id)
{
    if (m_runs.isExpanded(id)) {
        setExpanded(id, false);
        if (id == m_selectedProviderID) {
            for (const Configuration& configuration : m_services.providers()) {
                if (m_runs.isExpanded(configuration.id)) {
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
    setExpanded(id, true);
    if (!hasResult(id) && !m_runs.isRunning(id))
        translate(id);
}

// MARK: Ticker, hint and text size

void TranslationResultModel::startTicker()
{
    if (m_elapsedSeconds != 0) {
        m_elapsedSeconds = 0;
        Q_EMIT elapsedSecondsChanged();
    }
    if (m_ticker)
        m_ticker->cancel();
    QPointer<TranslationResultModel> guard(this);
    m_ticker = m_services.scheduler->after(1.0, [guard] {
        if (guard)
            guard->tick();
    });
}

void TranslationResultModel::tick()
{
    if (!m_ticker)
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
    if (m_ticker)
        m_ticker->cancel();
    m_ticker.reset();
}

void TranslationResultModel::countLanguageHint()
{
    if (m_languageHint != LanguageHint::shown)
        return;
    m_languageHint = LanguageHint::counted;
    TranslationPreferences::languageHintWasShown();
}

void TranslationResultModel::dismissLanguageHint()
{
    if (m_languageHint == LanguageHint::hidden)
        return;
    m_languageHint = LanguageHint::hidden;
    TranslationPreferences::setLanguageHintDismissed(true);
    Q_EMIT showsLanguageHintChanged();
}

void TranslationResultModel::setFontSize(double size)
{
    if (!m_fontSize.set(size))
        return;
    TranslationPreferences::setCardFontSize(m_fontSize.size());
    Q_EMIT fontSizeChanged();
}

void TranslationResultModel::scrollFontSize(double delta)
{
    if (!m_fontSize.scroll(delta))
        return;
    TranslationPreferences::setCardFontSize(m_fontSize.size());
    Q_EMIT fontSizeChanged();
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
