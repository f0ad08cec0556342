// Translate mode's runs: the pipeline over the redacted picture, the result
// laid over it as one undo step, the dictionary line for a single word, and a
// result held while an edit is open.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationTranslateMode.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslateRowModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"

#include <QHash>
#include <QStringList>

#include <exception>
#include <utility>

namespace NebrikShared {

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationSnapshot;
using NebrikAnnotation::TranslatedBlock;
using NebrikCore::TranslationError;

namespace {

// Seconds between two looks at whether the open edit that holds a finished
// run has closed.
constexpr double heldTranslationRecheck = 0.25;

QString failureMessage(const TranslationPipeline::Result& result)
{
    if (const std::optional<TranslationError> error = result.error())
        return TranslationErrorPresenter::message(*error);
    try {
        if (result.failure)
            std::rethrow_exception(result.failure);
    } catch (const std::exception& exception) {
        return TranslationErrorPresenter::message(exception);
    } catch (...) {}
    return L(QStringLiteral("translate.error.cancelled"));
}

}  // namespace

void AnnotationTranslateMode::translateNow()
{
    const std::shared_ptr<TranslationDiagnostics::Run> run = TranslationDiagnostics::begin("editor", m_scheduler);
    if (!m_recognition.servicesReady()) {
        run->end(QStringLiteral("unavailable"));
        m_recognition.setTranslateState(
            AnnotationRecognitionRun::TranslateFailed{L(m_recognition.unavailableReasonKey())});
        m_editor.notify();
        return;
    }
    m_recognition.cancel();
    m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    m_recognition.startTicker();

    // The censors applied: what a mosaic or blur hides is neither read nor
    // printed back over it.
    const QImage image = NebrikAnnotation::AnnotationRenderer::redactedBase(document(), m_editor.mosaic());
    const QString providerID = m_recognition.providerID();
    run->stage(QStringLiteral("editor.start"),
               QStringLiteral("%1x%2px via %3").arg(image.width()).arg(image.height()).arg(providerID));
    std::optional<TranslationConfiguration> provider;
    for (const TranslationConfiguration& configuration : translateProviders())
        if (configuration.id == providerID) {
            provider = configuration;
            break;
        }

    const std::shared_ptr<std::stop_source> stop = m_recognition.begin(run);
    const std::weak_ptr<AnnotationTranslateMode*> self = m_self;
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    m_recognition.services().run(image, provider, stop->get_token(),
                                 [self, stop, run](TranslationPipeline::Result result) {
                                     const TranslationDiagnostics::CurrentRunBinding bound(run);
                                     if (const auto mode = self.lock())
                                         (*mode)->runFinished(std::move(result), stop, run);
                                     else if (result.output)
                                         run->end(QStringLiteral("finished but dropped (editor closed or superseded)"));
                                     else
                                         run->end(
                                             QStringLiteral("cancelled after the result arrived (editor closed?)"));
                                 });
}

void AnnotationTranslateMode::runFinished(TranslationPipeline::Result result,
                                          const std::shared_ptr<std::stop_source>& stop,
                                          const std::shared_ptr<TranslationDiagnostics::Run>& run)
{
    const bool current = m_recognition.isCurrent(stop);
    if (result.output) {
        if (!current) {
            run->end(QStringLiteral("finished but dropped (editor closed or superseded)"));
            return;
        }
        if (m_editor.isMidEdit()) {
            // Applied as its own undo step once the edit closes.
            m_recognition.hold(std::move(*result.output), run);
            scheduleHeldTranslation();
            return;
        }
        runSucceeded(*result.output, run);
        return;
    }
    if (!current) {
        run->end(QStringLiteral("cancelled after the result arrived (editor closed?)"));
        return;
    }
    const std::optional<TranslationError> error = result.error();
    if (error && std::holds_alternative<TranslationError::Cancelled>(error->value)) {
        run->end(QStringLiteral("cancelled"));
        m_recognition.finish();
        return;
    }
    m_recognition.stopTicker();
    m_recognition.finish();
    if (const auto* missing = error ? std::get_if<TranslationError::LanguagePackMissing>(&error->value) : nullptr) {
        m_recognition.setTranslateState(
            AnnotationRecognitionRun::TranslateNeedsLanguagePack{missing->source, missing->target});
        run->end(QStringLiteral("needs language pack %1→%2")
                     .arg(missing->source.value_or(QStringLiteral("auto")), missing->target));
    } else if (const auto* undecided = error ? std::get_if<TranslationError::TargetUndecided>(&error->value) : nullptr;
               undecided && m_recognition.services().installedTargets) {
        // Text already in the target: the targets the engine has, and the
        // menu of the bar that picks them.
        m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateNeedsTarget{
            AnnotationTranslateRowModel::undecidedTargetMessage(
                undecided->detected, m_recognition.services().installedTargets(undecided->detected)),
            undecided->detected});
        run->end(QStringLiteral("already %1, asking for a target").arg(undecided->detected));
    } else {
        m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateFailed{failureMessage(result)});
        run->end(QStringLiteral("failed: ") + TranslationService::describe(result.failure));
    }
    m_editor.notify();
}

void AnnotationTranslateMode::runSucceeded(const TranslationPipeline::Output& output,
                                           const std::shared_ptr<TranslationDiagnostics::Run>& run)
{
    const double noted = m_scheduler.uptime();
    replaceTranslations(output.elements);
    run->stage(QStringLiteral("document.insert"),
               QString::asprintf("%d element(s) + canvas invalidate in %.0fms", int(output.elements.size()),
                                 (m_scheduler.uptime() - noted) * 1000));
    const QString label = pairLabel(output.pair);
    m_recognition.setLastPair(output.pair);
    QStringList texts;
    for (const NebrikCore::TextBlock& block : output.blocks)
        texts.append(block.text);
    lookUpWord(texts.join(QLatin1Char(' ')));
    m_recognition.stopTicker();
    m_recognition.finish();
    m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateReady{int(output.elements.size()),
                                                                             output.overflowCount, label,
                                                                             output.engineName});
    run->end(QStringLiteral("ok %1 via %2").arg(label, output.engineName));
    m_editor.notify();
}

void AnnotationTranslateMode::replaceTranslations(const QList<AnnotationElement>& elements)
{
    const AnnotationSnapshot before = document().snapshot();
    // Sizes the user fixed survive a new translation of the same source.
    QHash<QString, double> locked;
    for (const AnnotationElement& element : document().elements)
        if (const TranslatedBlock* block = element.kind.block(); block && block->fontSizeLocked)
            locked.insert(block->source, locked.value(block->source, element.style.fontSize));
    if (document().elements.removeIf(
            [](const AnnotationElement& e) { return e.kind.is(AnnotationKindCase::translatedText); }) > 0)
        m_editor.announceDocument();
    for (AnnotationElement element : elements) {
        const TranslatedBlock* block = element.kind.block();
        if (!block)
            continue;
        if (const auto size = locked.constFind(block->source); size != locked.cend()) {
            TranslatedBlock kept = *block;
            kept.fontSizeLocked = true;
            element.kind = AnnotationKind::translatedText(std::move(kept));
            element.style.fontSize = *size;
        }
        document().elements.append(std::move(element));
        m_editor.announceDocument();
    }
    m_selection.setPrimary(std::nullopt);
    m_selection.setCoSelected({});
    m_history.record(before);
    m_editor.notify();
}

void AnnotationTranslateMode::lookUpWord(const QString& text)
{
    if (!NebrikCore::WordLookup::word(text) || !m_recognition.services().lookUp) {
        m_recognition.setDictionary(std::nullopt);
        return;
    }
    const std::weak_ptr<AnnotationTranslateMode*> self = m_self;
    m_recognition.services().lookUp(text, [self](std::optional<NebrikCore::DictionaryEntry> entry) {
        if (const auto mode = self.lock())
            (*mode)->m_recognition.setDictionary(std::move(entry));
    });
}

// --- A result held over an open edit ----------------------------------------------

void AnnotationTranslateMode::scheduleHeldTranslation()
{
    m_recognition.heldCheck.cancel();
    // The mode cancels the check when it goes.
    m_recognition.heldCheck = m_scheduler.after(0, [this] {
        if (!m_recognition.holdsResult())
            return;
        if (!m_editor.isMidEdit()) {
            applyHeldTranslation();
            return;
        }
        m_recognition.heldCheck = m_scheduler.after(heldTranslationRecheck, [this] {
            if (m_recognition.holdsResult())
                scheduleHeldTranslation();
        });
    });
}

void AnnotationTranslateMode::applyHeldTranslation()
{
    const auto [output, run] = m_recognition.takeHeld();
    const TranslationDiagnostics::CurrentRunBinding bound(run);
    runSucceeded(output, run);
}

}  // namespace NebrikShared
