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
    , m_copyMarks(*m_services.scheduler,
                  [this](TranslationCopyMarks::Mark mark) {
                      Q_EMIT changed(mark == TranslationCopyMarks::Mark::column ? Field::copied
                                                                                : Field::copiedEngineID);
                  })
    , m_fontSize(TranslationPreferences::cardFontSize())
    , m_ticker(
          *m_services.scheduler, [this] { return m_state.phase == Phase::recognizing || isTranslatingAnything(); },
          [this] { Q_EMIT changed(Field::elapsedSeconds); })
{
    m_state.image = std::move(image);
    m_state.screenRect = screenRect;
    m_state.layout = TranslationPreferences::cardLayout();
    m_state.languageHint = TranslationPreferences::showsLanguageHint() ? TranslationCardState::LanguageHint::shown
                                                                       : TranslationCardState::LanguageHint::hidden;
    const QList<Configuration> engines = m_services.providers();
    m_state.selectedProviderID = engines.isEmpty() ? Configuration::apple().id : engines.first().id;
}

TranslationResultModel::TranslationResultModel(const QString& source, const QString& translation,
                                               const NebrikCore::TranslationLanguagePair& pair, const QString& engine,
                                               QRectF screenRect, Actions actions, TranslationCardServices services,
                                               QObject* parent)
    : TranslationResultModel(QImage(), screenRect, std::move(actions), std::move(services), parent)
{
    m_state.lastPair = pair;
    m_state.sourceDraft = source;
    m_state.phase = Phase::ready;
    m_state.pairLabel = LanguageDisplayName::pair(pair.source, pair.target);
    for (const Configuration& configuration : m_services.providers()) {
        if (configuration.displayName(localized) == engine) {
            m_state.selectedProviderID = configuration.id;
            break;
        }
    }
    m_runs.setDraft(m_state.selectedProviderID, translation);
    m_runs.setStatus(m_state.selectedProviderID, Ready{});
    m_runs.setExpanded(m_state.selectedProviderID, true);
}

TranslationResultModel::~TranslationResultModel()
{
    cancel();
}

// MARK: Published setters

template <typename Value>
void TranslationResultModel::write(Value TranslationCardState::*field, Value value, Field announced)
{
    if (m_state.*field == value)
        return;
    m_state.*field = std::move(value);
    Q_EMIT changed(announced);
}

void TranslationResultModel::setKeptOnScreen(bool kept)
{
    if (kept == m_state.isKeptOnScreen)
        return;
    write(&TranslationCardState::isKeptOnScreen, kept, Field::keptOnScreen);
    if (onKeptOnScreenChanged)
        onKeptOnScreenChanged(kept);
}

void TranslationResultModel::setLayout(NebrikCore::TranslationCardLayout layout)
{
    if (layout == m_state.layout)
        return;
    m_state.layout = layout;
    TranslationPreferences::setCardLayout(layout);
    Q_EMIT changed(Field::layout);
}

void TranslationResultModel::setContentScrolls(bool scrolls)
{
    write(&TranslationCardState::contentScrolls, scrolls, Field::contentScrolls);
}

void TranslationResultModel::setStatus(const QString& id, EngineStatus status)
{
    if (m_runs.setStatus(id, std::move(status)))
        Q_EMIT statusesChanged();
}

void TranslationResultModel::setDraft(const QString& id, const QString& text)
{
    if (m_runs.setDraft(id, text))
        Q_EMIT changed(Field::drafts);
}

void TranslationResultModel::setExpanded(const QString& id, bool expanded)
{
    if (m_runs.setExpanded(id, expanded))
        Q_EMIT changed(Field::expanded);
}

void TranslationResultModel::setPairFrom(const std::optional<NebrikCore::TranslationLanguagePair>& pair)
{
    m_state.lastPair = pair;
    write(&TranslationCardState::pairLabel, pair ? LanguageDisplayName::pair(pair->source, pair->target) : QString(),
          Field::pairLabel);
}

// MARK: Derived values

QString TranslationResultModel::title() const
{
    switch (m_state.phase) {
    case Phase::recognizing: return L(QStringLiteral("translate.card.recognizing"));
    case Phase::empty: return L(QStringLiteral("translate.error.noText"));
    case Phase::ready: break;
    }
    const bool translating = isTranslatingAnything();
    // A source emptied by hand: nothing to translate, whatever ran before.
    if (!translating && m_state.sourceDraft.trimmed().isEmpty())
        return L(QStringLiteral("translate.error.noText"));
    if (!m_state.pairLabel.isEmpty())
        return m_state.pairLabel;
    if (translating)
        return m_ticker.seconds() >= 2 ? L(QStringLiteral("annotation.translate.running.elapsed"), m_ticker.seconds())
                                       : L(QStringLiteral("translate.card.translating"));
    // Nothing runs: the title says what the card is waiting for.
    const std::optional<EngineStatus> selected = m_runs.status(m_state.selectedProviderID);
    // A target to choose, unless no engine reaches another language.
    if (const auto* target = selected ? std::get_if<NeedsTarget>(&*selected) : nullptr;
        target && !m_targets.quickPicks(target->detected).isEmpty())
        return L(QStringLiteral("translate.card.chooseTarget"));
    return L(QStringLiteral("translate.card.title"));
}

QString TranslationResultModel::translationDraft() const
{
    return m_runs.draft(m_state.selectedProviderID);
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
    if (const TranslationPipeline::Output* selected = m_runs.output(m_state.selectedProviderID))
        return *selected;
    return std::nullopt;
}

QString TranslationResultModel::recognizedText() const
{
    QStringList texts;
    for (const NebrikCore::TextBlock& block : m_state.blocks)
        texts.append(block.text);
    return texts.join(QLatin1Char('\n'));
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
    Q_EMIT changed(Field::expanded);
    write(&TranslationCardState::selectedProviderID, engines.first().id, Field::selectedProviderID);
}

void TranslationResultModel::start()
{
    openLeadingSection();
    if (m_state.image.isNull()) {
        translateExpanded();
        return;
    }
    if (m_recognition.job.stop) {
        m_recognition.job.stop->request_stop();
        if (m_recognition.job.run)
            m_recognition.job.run->end(QStringLiteral("cancelled"));
    }
    write(&TranslationCardState::phase, Phase::recognizing, Field::phase);
    m_ticker.restart();
    const std::shared_ptr<TranslationDiagnostics::Run> run =
        TranslationDiagnostics::begin(QStringLiteral("region"), *m_services.scheduler);
    run->stage(QStringLiteral("region.start"),
               QStringLiteral("%1x%2px").arg(m_state.image.width()).arg(m_state.image.height()));
    m_recognition.job = {++m_recognition.count, std::make_shared<std::stop_source>(), run};
    const quint64 generation = m_recognition.job.generation;
    QPointer<TranslationResultModel> guard(this);
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    m_services.recognize(m_state.image, m_recognition.job.stop->get_token(),
                         [guard, generation, run](QList<NebrikCore::TextBlock> blocks) {
                             if (!guard) {
                                 run->end(QStringLiteral("gone"));
                                 return;
                             }
                             const TranslationEngineRuns::Job& current = guard->m_recognition.job;
                             if (current.generation != generation || !current.run)
                                 return;
                             const TranslationDiagnostics::CurrentRunBinding bound(run);
                             TranslationResultModel& model = *guard;
                             model.m_recognition.job.run = nullptr;
                             model.m_state.blocks = std::move(blocks);
                             model.write(&TranslationCardState::sourceDraft, model.recognizedText(),
                                         Field::sourceDraft);
                             model.write(&TranslationCardState::sourceWasEdited, false, Field::sourceWasEdited);
                             model.lookUpWord();
                             if (!model.m_state.blocks.isEmpty()) {
                                 model.write(&TranslationCardState::phase, Phase::ready, Field::phase);
                                 model.translateExpanded(run);
                             } else {
                                 model.write(&TranslationCardState::phase, Phase::empty, Field::phase);
                                 run->end(QStringLiteral("no text recognized"));
                                 model.stopTickerIfIdle();
                             }
                         });
}

void TranslationResultModel::cancel()
{
    if (m_recognition.job.stop)
        m_recognition.job.stop->request_stop();
    if (m_recognition.job.run)
        m_recognition.job.run->end(QStringLiteral("cancelled"));
    m_recognition.job = {};
    m_runs.retireAll();
    m_ticker.stop();
}

// MARK: Sections

void TranslationResultModel::toggleSection(const QString& id)
{
    if (m_runs.isExpanded(id)) {
        setExpanded(id, false);
        if (id == m_state.selectedProviderID) {
            for (const Configuration& configuration : m_services.providers()) {
                if (m_runs.isExpanded(configuration.id)) {
                    write(&TranslationCardState::selectedProviderID, configuration.id, Field::selectedProviderID);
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
    write(&TranslationCardState::selectedProviderID, id, Field::selectedProviderID);
    lookUpTranslatedWord();
    setExpanded(id, true);
    if (!m_runs.output(id) && !m_runs.isRunning(id))
        translate(id);
}

// MARK: Ticker, hint and text size

void TranslationResultModel::stopTickerIfIdle()
{
    if (!isTranslatingAnything())
        m_ticker.stop();
}

void TranslationResultModel::dismissLanguageHint()
{
    if (!m_state.showsLanguageHint())
        return;
    m_state.languageHint = TranslationCardState::LanguageHint::hidden;
    TranslationPreferences::setLanguageHintDismissed(true);
    Q_EMIT changed(Field::showsLanguageHint);
}

void TranslationResultModel::setFontSize(double size)
{
    if (!m_fontSize.set(size))
        return;
    TranslationPreferences::setCardFontSize(m_fontSize.size());
    Q_EMIT changed(Field::fontSize);
}

void TranslationResultModel::scrollFontSize(double delta)
{
    if (!m_fontSize.scroll(delta))
        return;
    TranslationPreferences::setCardFontSize(m_fontSize.size());
    Q_EMIT changed(Field::fontSize);
}

void TranslationResultModel::editSource(const QString& text)
{
    const bool edited = text != recognizedText();
    write(&TranslationCardState::sourceDraft, text, Field::sourceDraft);
    write(&TranslationCardState::sourceWasEdited, edited, Field::sourceWasEdited);
    lookUpWord();
}

void TranslationResultModel::editDraft(const QString& id, const QString& text)
{
    setDraft(id, text);
    if (id == m_services.firstProviderID())
        lookUpTranslatedWord();
}

}  // namespace NebrikShared
