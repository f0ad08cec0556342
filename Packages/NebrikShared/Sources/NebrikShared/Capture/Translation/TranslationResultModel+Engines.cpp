// The card's engine runs: translating the expanded engines, retiring stale
// runs, their results and failures, and a language pack's download.
#include "NebrikCore/Translation/TextBlockLayoutText.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"

#include <QCoreApplication>
#include <QPointer>

namespace NebrikShared {

using Configuration = NebrikCore::TranslationProviderConfiguration;
using NebrikCore::TranslationError;

namespace {

QString notReadyText(const Configuration& configuration)
{
    return L("translate.provider.notReady", configuration.displayName([](const QString& key) { return L(key); }));
}

}  // namespace

// MARK: Engine runs

void TranslationResultModel::translateExpanded(std::shared_ptr<TranslationDiagnostics::Run> run)
{
    openLeadingSection();
    for (const Configuration& configuration : m_services.providers()) {
        if (!m_runs.isExpanded(configuration.id))
            continue;
        translate(configuration.id, run);
        run = nullptr;
    }
}

void TranslationResultModel::retranslate()
{
    if (m_runs.clearOutputs())
        Q_EMIT changed(Field::outputs);
    translateExpanded();
}

void TranslationResultModel::chooseTarget(const QString& code)
{
    if (m_services.setSessionTargetOverride)
        m_services.setSessionTargetOverride(code);
    // The title names the languages asked for at once, not the last result's
    // while the new run works (or fails).
    if (m_state.lastPair)
        setPairFrom(NebrikCore::TranslationLanguagePair{m_state.lastPair->source, code});
    dismissLanguageHint();
    retranslate();
}

void TranslationResultModel::makeDefaultTarget()
{
    TranslationPreferences::makeDefaultTarget(m_targets.current());
    dismissLanguageHint();
}

void TranslationResultModel::translate(const QString& id, std::shared_ptr<TranslationDiagnostics::Run> run)
{
    if (m_runs.isRunning(id))
        return;
    const Configuration configuration = m_services.provider(id).value_or(Configuration::apple());
    if (!m_services.isReady(configuration)) {
        setStatus(id, Failed{notReadyText(configuration)});
        if (run)
            run->end(QStringLiteral("failed: not ready"));
        return;
    }
    m_runs.retire(id);
    setStatus(id, Running{});
    setDraft(id, QString());
    m_ticker.restart();
    if (!run)
        run = TranslationDiagnostics::begin(QStringLiteral("region.engine"), *m_services.scheduler);
    const quint64 generation = m_runs.begin(id, run).generation;
    runTranslation(id, generation, run);
}

void TranslationResultModel::runTranslation(const QString& id, quint64 generation,
                                            std::shared_ptr<TranslationDiagnostics::Run> run)
{
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    const std::optional<Configuration> configuration = m_services.provider(id);
    QPointer<TranslationResultModel> guard(this);
    // Engines may call this on a worker; the text lands only while its run is
    // still this engine's current one.
    auto onPartial = [guard, id, generation](const QString& text) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, id, generation, text] {
                if (guard && guard->m_runs.isCurrent(id, generation))
                    guard->setDraft(id, text);
            },
            Qt::QueuedConnection);
    };
    const std::stop_token stop = m_runs.stopToken(id);

    if (!m_state.image.isNull() && !m_state.blocks.isEmpty() && !m_state.sourceWasEdited) {
        m_services.translateBlocks(m_state.blocks, m_state.image, configuration, onPartial, stop,
                                   [guard, id, generation](TranslationPipeline::Result result) {
                                       if (!guard || !guard->m_runs.isCurrent(id, generation))
                                           return;
                                       if (result.output)
                                           guard->finishEngine(id, *result.output);
                                       else
                                           guard->failEngine(id, result.failure);
                                   });
        return;
    }

    const QString text = m_state.sourceDraft.trimmed();
    if (text.isEmpty()) {
        m_runs.finish(id);
        setStatus(id, Idle{});
        run->end(QStringLiteral("nothing to translate"));
        stopTickerIfIdle();
        return;
    }
    m_services.translateText(text, configuration, onPartial,
                             [guard, id, generation, text](const TranslationService::Result& result) {
                                 if (!guard || !guard->m_runs.isCurrent(id, generation))
                                     return;
                                 if (!result.outcome) {
                                     guard->failEngine(id, result.failure);
                                     return;
                                 }
                                 TranslationPipeline::Output output;
                                 NebrikCore::TextBlock block;
                                 block.text = text;
                                 block.confidence = 1;
                                 output.blocks = {block};
                                 output.pair = result.outcome->pair;
                                 output.engineName = result.outcome->engineName;
                                 output.providerID = result.outcome->providerID;
                                 QStringList targets;
                                 for (const NebrikCore::TranslationResult& each : result.outcome->results)
                                     targets.append(each.targetText);
                                 output.translations = {targets.join(QLatin1Char('\n'))};
                                 guard->finishEngine(id, output);
                             });
}

void TranslationResultModel::finishEngine(const QString& id, const TranslationPipeline::Output& output)
{
    const std::shared_ptr<TranslationDiagnostics::Run> run = m_runs.finish(id);
    // Kept by the engine asked: an engine id the service replaced by its
    // default would otherwise leave the asked one running for good.
    m_runs.setOutput(id, output);
    Q_EMIT changed(Field::outputs);
    setDraft(id, NebrikCore::TextBlockLayoutText::render(output.blocks, output.translations));
    setStatus(id, Ready{});
    setPairFrom(output.pair);
    // The hint counts as shown once per card, at its first result.
    if (m_state.languageHint == TranslationCardState::LanguageHint::shown) {
        m_state.languageHint = TranslationCardState::LanguageHint::counted;
        TranslationPreferences::languageHintWasShown();
    }
    if (id == m_services.firstProviderID())
        lookUpTranslatedWord();
    if (run)
        run->end(QStringLiteral("ok via ") + output.engineName);
    stopTickerIfIdle();
}

void TranslationResultModel::failEngine(const QString& id, std::exception_ptr failure)
{
    const std::shared_ptr<TranslationDiagnostics::Run> run = m_runs.finish(id);
    auto end = [&run](const QString& outcome) {
        if (run)
            run->end(outcome);
    };
    std::optional<TranslationError> error;
    QString message;
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const NebrikCore::TranslationFailure& translationFailure) {
        error = translationFailure.error();
    } catch (const std::exception& other) {
        message = TranslationErrorPresenter::message(other);
    } catch (...) {}
    if (error && std::holds_alternative<TranslationError::Cancelled>(error->value)) {
        setStatus(id, Idle{});
        end(QStringLiteral("cancelled"));
    } else if (const auto* pack = error ? std::get_if<TranslationError::LanguagePackMissing>(&error->value) : nullptr) {
        if (id == m_state.selectedProviderID)
            setPairFrom(NebrikCore::TranslationLanguagePair{pack->source, pack->target});
        setStatus(id, NeedsPack{pack->source, pack->target});
        end(QStringLiteral("needs language pack %1→%2")
                .arg(pack->source.value_or(QStringLiteral("auto")), pack->target));
    } else if (const auto* undecided =
                   error ? std::get_if<TranslationError::TargetUndecided>(&error->value) : nullptr) {
        // No target yet: the title asks for one instead of naming a pair.
        if (id == m_state.selectedProviderID)
            setPairFrom(std::nullopt);
        setStatus(id, NeedsTarget{undecided->detected});
        end(QStringLiteral("already %1, no secondary — asking for a target").arg(undecided->detected));
    } else {
        if (error)
            message = TranslationErrorPresenter::message(*error);
        const auto* unsupported = error ? std::get_if<TranslationError::UnsupportedPair>(&error->value) : nullptr;
        if (unsupported && id == m_state.selectedProviderID)
            setPairFrom(NebrikCore::TranslationLanguagePair{unsupported->source, unsupported->target});
        setStatus(id, Failed{message});
        end(QStringLiteral("failed: ") + TranslationService::describe(failure));
    }
    stopTickerIfIdle();
}

void TranslationResultModel::downloadPackAndRetry(const QString& id)
{
    const std::optional<EngineStatus> current = m_runs.status(id);
    const auto* pack = current ? std::get_if<NeedsPack>(&*current) : nullptr;
    if (!pack)
        return;
    const NeedsPack missing = *pack;
    m_runs.retire(id);
    if (!m_services.onDeviceSupported || !m_services.onDeviceSupported()) {
        // Nothing could install the pack: say so rather than spin for good.
        setStatus(id, Failed{notReadyText(m_services.provider(id).value_or(Configuration::apple()))});
        stopTickerIfIdle();
        return;
    }
    setStatus(id, Running{});
    m_ticker.restart();
    const quint64 generation = m_runs.begin(id, nullptr).generation;
    QPointer<TranslationResultModel> guard(this);
    m_services.downloadPack(missing.source, missing.target,
                            [guard, id, generation](std::optional<TranslationError> error) {
                                if (!guard || !guard->m_runs.isCurrent(id, generation))
                                    return;
                                guard->m_runs.finish(id);
                                if (!error) {
                                    guard->setStatus(id, Idle{});
                                    guard->translate(id);
                                    return;
                                }
                                guard->setStatus(id, Failed{TranslationErrorPresenter::message(*error)});
                                guard->stopTickerIfIdle();
                            });
}

}  // namespace NebrikShared
