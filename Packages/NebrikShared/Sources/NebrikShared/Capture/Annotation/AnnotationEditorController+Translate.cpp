// Translate mode: runs of the translation pipeline over the picture, their
// results as translated-text elements, and what the translate row asks for.
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslateRowModel.h"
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

QString failureMessage(const TranslationPipeline::Result& result, const AnnotationTranslationServices& services)
{
    if (const std::optional<TranslationError> error = result.error()) {
        // Text already in the target: name a target the engine has, and the
        // menu of the bar that picks it.
        const auto* undecided = std::get_if<TranslationError::TargetUndecided>(&error->value);
        if (undecided && services.installedTargets) {
            if (std::optional<QString> message =
                    AnnotationTranslateRowModel::undecidedTargetMessage(undecided->detected,
                                                                        services.installedTargets(undecided->detected)))
                return *message;
        }
        return TranslationErrorPresenter::message(*error);
    }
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
    m_recognition.setServices(std::move(services));
    setTranslationCapability(std::make_unique<TranslateModeCapability>(*this));
}

QString AnnotationEditorController::translationUnavailableReason() const
{
    if (m_recognition.servicesReady())
        return {};
    return L(m_recognition.unavailableReasonKey());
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
    return m_styleCommands.shows(AnnotationStyleRowPart::color) ||
           m_styleCommands.shows(AnnotationStyleRowPart::width) || m_styleCommands.intensityKind() ||
           m_styleCommands.shows(AnnotationStyleRowPart::effect);
}

bool AnnotationEditorController::showsTranslateRow() const
{
    return !m_recognition.ocrMode() && m_recognition.translateMode() && !showsStyleControls();
}

QList<AnnotationEditorController::TranslationConfiguration> AnnotationEditorController::translateProviders() const
{
    return m_recognition.services().providers ? m_recognition.services().providers()
                                              : QList<TranslationConfiguration>{};
}

QString AnnotationEditorController::pairLabel(const TranslationLanguagePair& pair)
{
    return LanguageDisplayName::pair(pair.source, pair.target);
}

// --- The toggle ---------------------------------------------------------------

void AnnotationEditorController::enterTranslateMode()
{
    if (m_recognition.ocrMode())
        m_recognition.setOcrMode(false);
    if (m_tool != AnnotationTool::select)
        setTool(AnnotationTool::select);
    clearSelection();
}

void AnnotationEditorController::toggleTranslate()
{
    if (!m_options.supportsTranslation)
        return;
    const bool translations = hasTranslations();
    const bool running =
        std::holds_alternative<AnnotationRecognitionRun::TranslateRunning>(m_recognition.translateState());
    if ((translations || running) && !showsTranslateRow()) {
        enterTranslateMode();
        if (translations)
            setTranslationsHidden(false);
        m_recognition.setTranslateMode(true);
    } else if (translations) {
        setTranslationsHidden(true);
        m_recognition.setTranslateMode(false);
    } else if (running) {
        // The run goes on; its elements appear when it ends.
        m_recognition.setTranslateMode(false);
    } else {
        TranslationDiagnostics::write(QStringLiteral("note  toolbar translate tapped (editor %1x%2px)")
                                          .arg(m_document.base.width())
                                          .arg(m_document.base.height()));
        enterTranslateMode();
        m_recognition.setTranslateMode(true);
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
            m_selection.setPrimary(std::nullopt);
        QList<QUuid> co = m_selection.coSelected();
        if (co.removeIf([&](const QUuid& id) { return ids.contains(id); }) > 0)
            m_selection.setCoSelected(std::move(co));
    }
    notify();
}

// --- Runs -----------------------------------------------------------------------

void AnnotationEditorController::translateNow()
{
    const std::shared_ptr<TranslationDiagnostics::Run> run = TranslationDiagnostics::begin("editor", m_scheduler);
    if (!m_recognition.servicesReady()) {
        run->end(QStringLiteral("unavailable"));
        m_recognition.setTranslateState(
            AnnotationRecognitionRun::TranslateFailed{L(m_recognition.unavailableReasonKey())});
        notify();
        return;
    }
    cancelTranslateRun();
    m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    m_recognition.startTicker();

    // The censors applied: what a mosaic or blur hides is neither read nor
    // printed back over it.
    const QImage image = NebrikAnnotation::AnnotationRenderer::redactedBase(m_document, *m_mosaic);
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
    QPointer<AnnotationEditorController> self(this);
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    m_recognition.services().run(
        image, provider, stop->get_token(), [self, stop, run](TranslationPipeline::Result result) {
            const TranslationDiagnostics::CurrentRunBinding bound(run);
            const bool current = self && self->m_recognition.isCurrent(stop);
            if (result.output) {
                if (!current) {
                    run->end(QStringLiteral("finished but dropped (editor closed or superseded)"));
                    return;
                }
                if (self->isMidEdit()) {
                    // Applied as its own undo step once the edit closes.
                    self->m_recognition.hold(std::move(*result.output), run);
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
                self->m_recognition.finish();
                return;
            }
            self->m_recognition.stopTicker();
            self->m_recognition.finish();
            if (const auto* missing =
                    error ? std::get_if<TranslationError::LanguagePackMissing>(&error->value) : nullptr) {
                self->recognition().setTranslateState(
                    AnnotationRecognitionRun::TranslateNeedsLanguagePack{missing->source, missing->target});
                run->end(QStringLiteral("needs language pack %1→%2")
                             .arg(missing->source.value_or(QStringLiteral("auto")), missing->target));
            } else {
                self->recognition().setTranslateState(
                    AnnotationRecognitionRun::TranslateFailed{failureMessage(result, self->recognition().services())});
                run->end(QStringLiteral("failed: ") + TranslationService::describe(result.failure));
            }
            self->notify();
        });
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
    m_selection.setPrimary(std::nullopt);
    m_selection.setCoSelected({});
    recordUndo(before);
}

void AnnotationEditorController::lookUpWord(const QString& text)
{
    if (!NebrikCore::WordLookup::word(text) || !m_recognition.services().lookUp) {
        m_recognition.setDictionary(std::nullopt);
        return;
    }
    QPointer<AnnotationEditorController> self(this);
    m_recognition.services().lookUp(text, [self](std::optional<NebrikCore::DictionaryEntry> entry) {
        if (self)
            self->m_recognition.setDictionary(std::move(entry));
    });
}

// --- A result held over an open edit ----------------------------------------------

bool AnnotationEditorController::isMidEdit() const
{
    return m_gesture.baseline || m_history.hasOpenStep() || m_styleCommands.isColorGestureOpen() || m_editingText ||
           m_editingBadge || m_editingWatermark || m_gesture.draftID;
}

void AnnotationEditorController::scheduleHeldTranslation()
{
    m_recognition.heldCheck.cancel();
    QPointer<AnnotationEditorController> self(this);
    m_recognition.heldCheck = m_scheduler.after(0, [self] {
        if (!self || !self->m_recognition.holdsResult())
            return;
        if (!self->isMidEdit()) {
            self->applyHeldTranslation();
            return;
        }
        self->m_recognition.heldCheck = self->m_scheduler.after(heldTranslationRecheck, [self] {
            if (self && self->m_recognition.holdsResult())
                self->scheduleHeldTranslation();
        });
    });
}

void AnnotationEditorController::applyHeldTranslation()
{
    const auto [output, run] = m_recognition.takeHeld();
    const TranslationDiagnostics::CurrentRunBinding bound(run);
    runSucceeded(output, run);
}

// --- The translate row's commands ---------------------------------------------------

void AnnotationEditorController::switchTranslateProvider(const TranslationConfiguration& configuration)
{
    if (configuration.id == m_recognition.providerID() &&
        !std::holds_alternative<AnnotationRecognitionRun::TranslateIdle>(m_recognition.translateState()))
        return;
    m_recognition.setProviderID(configuration.id);
    if (m_recognition.services().isReady && m_recognition.services().isReady(configuration)) {
        translateNow();
        return;
    }
    cancelTranslateRun();
    m_recognition.stopTicker();
    m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateFailed{
        L(QStringLiteral("translate.provider.notReady"), configuration.displayName(localized))});
    notify();
}

void AnnotationEditorController::downloadLanguagePackAndRetry()
{
    const auto* needed =
        std::get_if<AnnotationRecognitionRun::TranslateNeedsLanguagePack>(&m_recognition.translateState());
    if (!needed)
        return;
    const std::optional<QString> source = needed->source;
    const QString target = needed->target;
    // The elapsed seconds stand still while the pair is installed.
    m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    notify();
    if (!m_recognition.services().downloadPack || !m_recognition.services().onDeviceSupported ||
        !m_recognition.services().onDeviceSupported()) {
        m_recognition.setTranslateState(
            AnnotationRecognitionRun::TranslateFailed{L(m_recognition.unavailableReasonKey())});
        notify();
        return;
    }
    QPointer<AnnotationEditorController> self(this);
    m_recognition.services().downloadPack(source, target, [self](std::optional<TranslationError> error) {
        if (!self)
            return;
        if (!error) {
            self->translateNow();
            return;
        }
        self->recognition().setTranslateState(
            AnnotationRecognitionRun::TranslateFailed{TranslationErrorPresenter::message(*error)});
        self->notify();
    });
}

void AnnotationEditorController::retranslate(const QString& target)
{
    if (m_recognition.services().setSessionTargetOverride)
        m_recognition.services().setSessionTargetOverride(target);
    translateNow();
}

bool AnnotationEditorController::copyTranslations()
{
    QList<TranslatedBlock> blocks;
    for (const AnnotationElement& element : m_document.elements)
        if (const TranslatedBlock* block = element.kind.block())
            blocks.append(*block);
    const QString text = NebrikAnnotation::TranslatedBlockText::joined(blocks);
    if (text.isEmpty() || !m_recognition.services().copyText)
        return false;
    m_recognition.services().copyText(text);
    return true;
}

}  // namespace NebrikShared
