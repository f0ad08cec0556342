// Translate mode: runs of the translation pipeline over the picture, their
// results as translated-text elements, and what the translate row asks for.
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <utility>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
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

QString localized(const QString& key)
{
    return L(key);
}

}  // namespace

namespace {

// The capability the translate button and Shift+T go through: this mode.
class TranslateModeCapability final : public AnnotationTranslationCapability {
public:
    explicit TranslateModeCapability(AnnotationEditorController& controller) : m_controller(controller) {}
    QString unavailableReason() const override { return m_controller.translationUnavailableReason(); }
    void toggleTranslate() override { m_controller.toggleTranslate(); }

private:
    AnnotationEditorController& m_controller;
};

}  // namespace

void AnnotationEditorController::setTranslationServices(AnnotationTranslationServices services)
{
    m_translationServices = std::move(services);
    setTranslationCapability(std::make_unique<TranslateModeCapability>(*this));
}

QString AnnotationEditorController::translationUnavailableReason() const
{
    if (m_translationServices.run && m_translationServices.isAvailable && m_translationServices.isAvailable())
        return {};
    return L(m_translationServices.unavailableReasonKey ? m_translationServices.unavailableReasonKey()
                                                        : QStringLiteral("translate.unavailable.needsOS15"));
}

// --- Derived flags ----------------------------------------------------------

QList<QUuid> AnnotationEditorController::translatedElementIDs() const
{
    QList<QUuid> ids;
    for (const AnnotationElement& element : m_document.elements)
        if (element.kind.is(AnnotationKindCase::translatedText))
            ids.append(element.id);
    return ids;
}

bool AnnotationEditorController::translationsHidden() const
{
    for (const AnnotationElement& element : m_document.elements)
        if (const TranslatedBlock* block = element.kind.block(); block && block->isHidden)
            return true;
    return false;
}

bool AnnotationEditorController::showsStyleControls() const
{
    return showsColorControl() || showsWidthControl() || intensityKind() || showsEffectStyleControls();
}

bool AnnotationEditorController::showsTranslateRow() const
{
    return !m_ocrMode && m_translateMode && !showsStyleControls();
}

QList<AnnotationEditorController::TranslationConfiguration> AnnotationEditorController::translateProviders() const
{
    return m_translationServices.providers ? m_translationServices.providers() : QList<TranslationConfiguration>{};
}

QString AnnotationEditorController::pairLabel(const TranslationLanguagePair& pair)
{
    return LanguageDisplayName::pair(pair.source, pair.target);
}

// --- The toggle ---------------------------------------------------------------

void AnnotationEditorController::enterTranslateMode()
{
    if (m_ocrMode)
        setOcrMode(false);
    if (m_tool != AnnotationTool::select)
        setTool(AnnotationTool::select);
    clearSelection();
}

void AnnotationEditorController::toggleTranslate()
{
    if (!m_options.supportsTranslation)
        return;
    const bool translations = hasTranslations();
    const bool running = std::holds_alternative<TranslateRunning>(m_translateState);
    if ((translations || running) && !showsTranslateRow()) {
        enterTranslateMode();
        if (translations)
            setTranslationsHidden(false);
        setTranslateMode(true);
    } else if (translations) {
        setTranslationsHidden(true);
        setTranslateMode(false);
    } else if (running) {
        // The run goes on; its elements appear when it ends.
        setTranslateMode(false);
    } else {
        TranslationDiagnostics::write(QStringLiteral("note  toolbar translate tapped (editor %1x%2px)")
                                          .arg(m_document.base.width())
                                          .arg(m_document.base.height()));
        enterTranslateMode();
        setTranslateMode(true);
        translateNow();
    }
    notify();
}

// --- Hide and show ------------------------------------------------------------

void AnnotationEditorController::setTranslationsHidden(bool hidden)
{
    QList<QUuid> ids;
    for (AnnotationElement& element : m_document.elements) {
        const TranslatedBlock* block = element.kind.block();
        if (!block)
            continue;
        TranslatedBlock changed = *block;
        changed.isHidden = hidden;
        element.kind = AnnotationKind::translatedText(std::move(changed));
        ids.append(element.id);
        announceDocument();
    }
    if (hidden) {
        if (m_selection.primary() && ids.contains(*m_selection.primary()))
            setSelectedID(std::nullopt);
        QList<QUuid> co = m_selection.coSelected();
        if (co.removeIf([&](const QUuid& id) { return ids.contains(id); }) > 0)
            setCoSelectedIDs(std::move(co));
    }
    notify();
}

// --- Runs -----------------------------------------------------------------------

void AnnotationEditorController::translateNow()
{
    const std::shared_ptr<TranslationDiagnostics::Run> run = TranslationDiagnostics::begin("editor", m_scheduler);
    if (!m_translationServices.run || !m_translationServices.isAvailable || !m_translationServices.isAvailable()) {
        run->end(QStringLiteral("unavailable"));
        const QString key = m_translationServices.unavailableReasonKey
                                ? m_translationServices.unavailableReasonKey()
                                : QStringLiteral("translate.unavailable.needsOS15");
        setTranslateState(TranslateFailed{L(key)});
        notify();
        return;
    }
    cancelTranslateRun();
    setTranslateState(TranslateRunning{});
    startTranslateTicker();

    // The censors applied: what a mosaic or blur hides is neither read nor
    // printed back over it.
    const QImage image = NebrikAnnotation::AnnotationRenderer::redactedBase(m_document, *m_mosaic);
    const QString providerID = m_translateProviderID;
    run->stage(QStringLiteral("editor.start"),
               QStringLiteral("%1x%2px via %3").arg(image.width()).arg(image.height()).arg(providerID));
    std::optional<TranslationConfiguration> provider;
    for (const TranslationConfiguration& configuration : translateProviders())
        if (configuration.id == providerID) {
            provider = configuration;
            break;
        }

    auto stop = std::make_shared<std::stop_source>();
    m_translateStop = stop;
    m_translateRun = run;
    QPointer<AnnotationEditorController> self(this);
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    m_translationServices.run(
        image, provider, stop->get_token(), [self, stop, run](TranslationPipeline::Result result) {
            const TranslationDiagnostics::CurrentRunBinding bound(run);
            const bool current = self && !stop->stop_requested() && self->m_translateStop == stop;
            if (result.output) {
                if (!current) {
                    run->end(QStringLiteral("finished but dropped (editor closed or superseded)"));
                    return;
                }
                if (self->isMidEdit()) {
                    // Applied as its own undo step once the edit closes.
                    self->m_heldTranslation = std::move(result.output);
                    self->m_heldRun = run;
                    self->scheduleHeldTranslation();
                    return;
                }
                self->runSucceeded(*result.output, run);
                return;
            }
            if (!current) {
                run->end(QStringLiteral("cancelled after the result arrived (editor closed?)"));
                return;
            }
            const std::optional<TranslationError> error = result.error();
            if (error && std::holds_alternative<TranslationError::Cancelled>(error->value)) {
                run->end(QStringLiteral("cancelled"));
                self->m_translateStop.reset();
                self->m_translateRun.reset();
                return;
            }
            self->stopTranslateTicker();
            self->m_translateStop.reset();
            self->m_translateRun.reset();
            if (const auto* missing =
                    error ? std::get_if<TranslationError::LanguagePackMissing>(&error->value) : nullptr) {
                self->setTranslateState(TranslateNeedsLanguagePack{missing->source, missing->target});
                run->end(QStringLiteral("needs language pack %1→%2")
                             .arg(missing->source.value_or(QStringLiteral("auto")), missing->target));
            } else {
                self->setTranslateState(TranslateFailed{failureMessage(result)});
                run->end(QStringLiteral("failed: ") + TranslationService::describe(result.failure));
            }
            self->notify();
        });
}

void AnnotationEditorController::cancelTranslateRun()
{
    if (m_translateStop) {
        m_translateStop->request_stop();
        if (m_translateRun)
            m_translateRun->end(QStringLiteral("cancelled"));
    }
    m_translateStop.reset();
    m_translateRun.reset();
    if (m_heldTranslation) {
        m_heldTranslation.reset();
        if (m_heldRun)
            m_heldRun->end(QStringLiteral("finished but dropped (editor closed or superseded)"));
        m_heldRun.reset();
        m_heldCheck.cancel();
    }
}

void AnnotationEditorController::runSucceeded(const TranslationPipeline::Output& output,
                                              const std::shared_ptr<TranslationDiagnostics::Run>& run)
{
    const double noted = m_scheduler.uptime();
    replaceTranslations(output.elements);
    run->stage(QStringLiteral("document.insert"),
               QString::asprintf("%d element(s) + canvas invalidate in %.0fms", int(output.elements.size()),
                                 (m_scheduler.uptime() - noted) * 1000));
    const QString label = pairLabel(output.pair);
    publish(m_lastTranslationPair, std::optional<TranslationLanguagePair>(output.pair), Field::lastTranslationPair);
    QStringList texts;
    for (const NebrikCore::TextBlock& block : output.blocks)
        texts.append(block.text);
    lookUpWord(texts.join(QLatin1Char(' ')));
    stopTranslateTicker();
    m_translateStop.reset();
    m_translateRun.reset();
    setTranslateState(TranslateReady{int(output.elements.size()), output.overflowCount, label, output.engineName});
    run->end(QStringLiteral("ok %1 via %2").arg(label, output.engineName));
    notify();
}

void AnnotationEditorController::replaceTranslations(const QList<AnnotationElement>& elements)
{
    const AnnotationSnapshot before = m_document.snapshot();
    // Sizes the user fixed survive a new translation of the same source.
    QHash<QString, double> locked;
    for (const AnnotationElement& element : m_document.elements)
        if (const TranslatedBlock* block = element.kind.block(); block && block->fontSizeLocked)
            locked.insert(block->source, locked.value(block->source, element.style.fontSize));
    if (m_document.elements.removeIf(
            [](const AnnotationElement& e) { return e.kind.is(AnnotationKindCase::translatedText); }) > 0)
        announceDocument();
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
        m_document.elements.append(std::move(element));
        announceDocument();
    }
    setSelectedID(std::nullopt);
    setCoSelectedIDs({});
    recordUndo(before);
}

void AnnotationEditorController::lookUpWord(const QString& text)
{
    if (!NebrikCore::WordLookup::word(text) || !m_translationServices.lookUp) {
        publish(m_dictionary, std::optional<NebrikCore::DictionaryEntry>(), Field::dictionary);
        return;
    }
    QPointer<AnnotationEditorController> self(this);
    m_translationServices.lookUp(text, [self](std::optional<NebrikCore::DictionaryEntry> entry) {
        if (self)
            self->publish(self->m_dictionary, std::move(entry), Field::dictionary);
    });
}

// --- The ticker -------------------------------------------------------------------

void AnnotationEditorController::startTranslateTicker()
{
    setTranslateElapsedSeconds(0);
    m_translateTicker.cancel();
    scheduleTranslateTick();
}

void AnnotationEditorController::scheduleTranslateTick()
{
    QPointer<AnnotationEditorController> self(this);
    m_translateTicker = m_scheduler.after(translateTickInterval, [self] {
        if (!self)
            return;
        if (std::holds_alternative<TranslateRunning>(self->m_translateState))
            self->setTranslateElapsedSeconds(self->m_translateElapsedSeconds + 1);
        self->scheduleTranslateTick();
    });
}

void AnnotationEditorController::stopTranslateTicker()
{
    m_translateTicker.cancel();
    m_translateTicker = {};
}

// --- A result held over an open edit ----------------------------------------------

bool AnnotationEditorController::isMidEdit() const
{
    return m_gestureBaseline || m_history.hasOpenStep() || m_colorGestureBaseline || m_editingText || m_editingBadge ||
           m_editingWatermark || m_draftID;
}

void AnnotationEditorController::scheduleHeldTranslation()
{
    m_heldCheck.cancel();
    QPointer<AnnotationEditorController> self(this);
    m_heldCheck = m_scheduler.after(0, [self] {
        if (!self || !self->m_heldTranslation)
            return;
        if (!self->isMidEdit()) {
            self->applyHeldTranslation();
            return;
        }
        self->m_heldCheck = self->m_scheduler.after(heldTranslationRecheck, [self] {
            if (self && self->m_heldTranslation)
                self->scheduleHeldTranslation();
        });
    });
}

void AnnotationEditorController::applyHeldTranslation()
{
    const TranslationPipeline::Output output = std::move(*m_heldTranslation);
    const std::shared_ptr<TranslationDiagnostics::Run> run = std::move(m_heldRun);
    m_heldTranslation.reset();
    m_heldRun.reset();
    const TranslationDiagnostics::CurrentRunBinding bound(run);
    runSucceeded(output, run);
}

// --- The translate row's commands ---------------------------------------------------

void AnnotationEditorController::switchTranslateProvider(const TranslationConfiguration& configuration)
{
    if (configuration.id == m_translateProviderID && !std::holds_alternative<TranslateIdle>(m_translateState))
        return;
    setTranslateProviderID(configuration.id);
    if (m_translationServices.isReady && m_translationServices.isReady(configuration)) {
        translateNow();
        return;
    }
    cancelTranslateRun();
    stopTranslateTicker();
    setTranslateState(
        TranslateFailed{L(QStringLiteral("translate.provider.notReady"), configuration.displayName(localized))});
    notify();
}

void AnnotationEditorController::downloadLanguagePackAndRetry()
{
    const auto* needed = std::get_if<TranslateNeedsLanguagePack>(&m_translateState);
    if (!needed)
        return;
    const std::optional<QString> source = needed->source;
    const QString target = needed->target;
    // The elapsed seconds stand still while the pair is installed.
    setTranslateState(TranslateRunning{});
    notify();
    if (!m_translationServices.downloadPack || !m_translationServices.onDeviceSupported ||
        !m_translationServices.onDeviceSupported()) {
        const QString key = m_translationServices.unavailableReasonKey
                                ? m_translationServices.unavailableReasonKey()
                                : QStringLiteral("translate.unavailable.needsOS15");
        setTranslateState(TranslateFailed{L(key)});
        notify();
        return;
    }
    QPointer<AnnotationEditorController> self(this);
    m_translationServices.downloadPack(source, target, [self](std::optional<TranslationError> error) {
        if (!self)
            return;
        if (!error) {
            self->translateNow();
            return;
        }
        self->setTranslateState(TranslateFailed{TranslationErrorPresenter::message(*error)});
        self->notify();
    });
}

void AnnotationEditorController::retranslate(const QString& target)
{
    if (m_translationServices.setSessionTargetOverride)
        m_translationServices.setSessionTargetOverride(target);
    translateNow();
}

bool AnnotationEditorController::copyTranslations()
{
    QList<TranslatedBlock> blocks;
    for (const AnnotationElement& element : m_document.elements)
        if (const TranslatedBlock* block = element.kind.block())
            blocks.append(*block);
    const QString text = NebrikAnnotation::TranslatedBlockText::joined(blocks);
    if (text.isEmpty() || !m_translationServices.copyText)
        return false;
    m_translationServices.copyText(text);
    return true;
}

}  // namespace NebrikShared
