// Translate mode: entering and leaving it, hiding and showing its elements,
// and what the translate row asks for.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationTranslateMode.h"

#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"

#include <utility>

namespace NebrikShared {

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::TranslatedBlock;
using NebrikCore::TranslationError;

namespace {

QString localized(const QString& key)
{
    return L(key);
}

// The capability the translate button and Shift+T go through: this mode.
class TranslateModeCapability final : public AnnotationTranslationCapability {
public:
    explicit TranslateModeCapability(AnnotationTranslateMode& mode) : m_mode(mode) {}
    QString unavailableReason() const override { return m_mode.translationUnavailableReason(); }
    void toggleTranslate() override { m_mode.toggleTranslate(); }

private:
    AnnotationTranslateMode& m_mode;
};

}  // namespace

AnnotationTranslateMode::AnnotationTranslateMode(AnnotationDocumentAccess& editor,
                                                 AnnotationRecognitionRun& recognition, AnnotationSelection& selection,
                                                 AnnotationEditHistory& history, Platform::Scheduler& scheduler,
                                                 bool supportsTranslation)
    : m_editor(editor)
    , m_recognition(recognition)
    , m_selection(selection)
    , m_history(history)
    , m_scheduler(scheduler)
    , m_supportsTranslation(supportsTranslation)
    , m_self(std::make_shared<AnnotationTranslateMode*>(this))
{}

AnnotationTranslateMode::~AnnotationTranslateMode()
{
    m_recognition.heldCheck.cancel();
}

std::unique_ptr<AnnotationTranslationCapability> AnnotationTranslateMode::capability()
{
    return std::make_unique<TranslateModeCapability>(*this);
}

QString AnnotationTranslateMode::translationUnavailableReason() const
{
    if (m_recognition.servicesReady())
        return {};
    return L(m_recognition.unavailableReasonKey());
}

// --- Derived flags ----------------------------------------------------------

QList<QUuid> AnnotationTranslateMode::translatedElementIDs() const
{
    QList<QUuid> ids;
    for (const AnnotationElement& element : document().elements)
        if (element.kind.is(AnnotationKindCase::translatedText))
            ids.append(element.id);
    return ids;
}

bool AnnotationTranslateMode::translationsHidden() const
{
    for (const AnnotationElement& element : document().elements)
        if (const TranslatedBlock* block = element.kind.block(); block && block->isHidden)
            return true;
    return false;
}

bool AnnotationTranslateMode::showsTranslateRow() const
{
    return !m_recognition.ocrMode() && m_recognition.translateMode() && !m_editor.showsStyleControls();
}

QList<AnnotationTranslateMode::TranslationConfiguration> AnnotationTranslateMode::translateProviders() const
{
    return m_recognition.services().providers ? m_recognition.services().providers()
                                              : QList<TranslationConfiguration>{};
}

QString AnnotationTranslateMode::pairLabel(const TranslationLanguagePair& pair)
{
    return LanguageDisplayName::pair(pair.source, pair.target);
}

// --- The toggle ---------------------------------------------------------------

void AnnotationTranslateMode::enter()
{
    if (m_recognition.ocrMode())
        m_recognition.setOcrMode(false);
    // The select tool, as a tool change with its reaction.
    if (m_editor.tool() != NebrikAnnotation::AnnotationTool::select)
        m_editor.setTool(NebrikAnnotation::AnnotationTool::select, false);
    if (m_selection.clear())
        m_editor.notify();
}

void AnnotationTranslateMode::toggleTranslate()
{
    if (!m_supportsTranslation)
        return;
    const bool translations = hasTranslations();
    const bool running =
        std::holds_alternative<AnnotationRecognitionRun::TranslateRunning>(m_recognition.translateState());
    if ((translations || running) && !showsTranslateRow()) {
        enter();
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
                                          .arg(document().base.width())
                                          .arg(document().base.height()));
        enter();
        m_recognition.setTranslateMode(true);
        translateNow();
    }
    m_editor.notify();
}

// --- Hide and show ------------------------------------------------------------

void AnnotationTranslateMode::setTranslationsHidden(bool hidden)
{
    QList<QUuid> ids;
    for (AnnotationElement& element : document().elements) {
        const TranslatedBlock* block = element.kind.block();
        if (!block)
            continue;
        TranslatedBlock changed = *block;
        changed.isHidden = hidden;
        element.kind = AnnotationKind::translatedText(std::move(changed));
        ids.append(element.id);
        m_editor.announceDocument();
    }
    if (hidden) {
        if (m_selection.primary() && ids.contains(*m_selection.primary()))
            m_selection.setPrimary(std::nullopt);
        QList<QUuid> co = m_selection.coSelected();
        if (co.removeIf([&](const QUuid& id) { return ids.contains(id); }) > 0)
            m_selection.setCoSelected(std::move(co));
    }
    m_editor.notify();
}

// --- The translate row's commands ---------------------------------------------------

void AnnotationTranslateMode::switchTranslateProvider(const TranslationConfiguration& configuration)
{
    if (configuration.id == m_recognition.providerID() &&
        !std::holds_alternative<AnnotationRecognitionRun::TranslateIdle>(m_recognition.translateState()))
        return;
    m_recognition.setProviderID(configuration.id);
    if (m_recognition.services().isReady && m_recognition.services().isReady(configuration)) {
        translateNow();
        return;
    }
    m_recognition.cancel();
    m_recognition.stopTicker();
    m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateFailed{
        L(QStringLiteral("translate.provider.notReady"), configuration.displayName(localized))});
    m_editor.notify();
}

void AnnotationTranslateMode::downloadLanguagePackAndRetry()
{
    const auto* needed =
        std::get_if<AnnotationRecognitionRun::TranslateNeedsLanguagePack>(&m_recognition.translateState());
    if (!needed)
        return;
    const std::optional<QString> source = needed->source;
    const QString target = needed->target;
    // The elapsed seconds stand still while the pair is installed.
    m_recognition.setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    m_editor.notify();
    if (!m_recognition.services().downloadPack || !m_recognition.services().onDeviceSupported ||
        !m_recognition.services().onDeviceSupported()) {
        m_recognition.setTranslateState(
            AnnotationRecognitionRun::TranslateFailed{L(m_recognition.unavailableReasonKey())});
        m_editor.notify();
        return;
    }
    const std::weak_ptr<AnnotationTranslateMode*> self = m_self;
    m_recognition.services().downloadPack(source, target, [self](std::optional<TranslationError> error) {
        const auto mode = self.lock();
        if (!mode)
            return;
        if (!error) {
            (*mode)->translateNow();
            return;
        }
        (*mode)->m_recognition.setTranslateState(
            AnnotationRecognitionRun::TranslateFailed{TranslationErrorPresenter::message(*error)});
        (*mode)->m_editor.notify();
    });
}

void AnnotationTranslateMode::retranslate(const QString& target)
{
    if (m_recognition.services().setSessionTargetOverride)
        m_recognition.services().setSessionTargetOverride(target);
    translateNow();
}

bool AnnotationTranslateMode::copyTranslations()
{
    QList<TranslatedBlock> blocks;
    for (const AnnotationElement& element : document().elements)
        if (const TranslatedBlock* block = element.kind.block())
            blocks.append(*block);
    const QString text = NebrikAnnotation::TranslatedBlockText::joined(blocks);
    if (text.isEmpty() || !m_recognition.services().copyText)
        return false;
    m_recognition.services().copyText(text);
    return true;
}

}  // namespace NebrikShared
