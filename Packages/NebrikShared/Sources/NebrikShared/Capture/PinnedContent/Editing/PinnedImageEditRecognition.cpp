#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditRecognition.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/PinnedContent/Editing/ScreenshotTextRecognition.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"

namespace NebrikShared {

using Field = AnnotationEditorController::Field;

PinnedImageEditRecognition::PinnedImageEditRecognition(AnnotationEditorController& editor, Services services,
                                                       OverlayHost host)
    : m_editor(&editor)
    , m_services(std::move(services))
    , m_host(std::move(host))
    , m_analyzer(m_services.analyzer ? std::make_unique<LiveTextImageAnalyzer>(*m_services.analyzer) : nullptr)
    , m_analyzing(m_services.analyzer)
    , m_lastMode(editor.recognition().ocrMode())
{
    if (!m_services.readQRPayloads)
        m_services.readQRPayloads = [](const QImage& image, QObject* context, std::function<void(QStringList)> done) {
            ScreenshotTextRecognition::qrPayloads(image, context, std::move(done));
        };
    connect(&editor, &AnnotationEditorController::changed, this, [this](Field field) {
        if (field == Field::ocrMode && m_editor)
            modeChanged(m_editor->recognition().ocrMode());
    });
    const QPointer<PinnedImageEditRecognition> self(this);
    editor.recognition().setCopyAllText([self] { return self && self->copyAll(); });
}

PinnedImageEditRecognition::~PinnedImageEditRecognition()
{
    end();
    if (m_editor)
        m_editor->recognition().setCopyAllText(nullptr);
}

bool PinnedImageEditRecognition::isSupported() const
{
    return m_analyzing && m_analyzing->isSupported();
}

bool PinnedImageEditRecognition::isSupported(ImageAnalyzing* analyzer)
{
    return analyzer && analyzer->isSupported();
}

void PinnedImageEditRecognition::end()
{
    exit();
}

void PinnedImageEditRecognition::modeChanged(bool on)
{
    // Only changes count: the same value published again does nothing.
    if (on == m_lastMode)
        return;
    m_lastMode = on;
    if (on)
        enter();
    else
        exit();
}

void PinnedImageEditRecognition::enter()
{
    if (m_overlayShown || !m_host.show)
        return;
    LiveTextOverlay* overlay = m_host.show();
    if (!overlay)
        return;
    m_overlay = overlay;
    m_overlayShown = true;
    run();
}

void PinnedImageEditRecognition::exit()
{
    if (!m_overlayShown)
        return;
    m_overlayShown = false;
    ++m_generation;
    m_running = false;
    if (m_analyzer)
        m_analyzer->cancel();
    m_highlightReset.cancel();
    m_overlay.clear();
    if (m_host.remove)
        m_host.remove();
    m_text.reset();
    if (m_editor)
        m_editor->recognition().setOcrState(AnnotationRecognitionRun::OCRIdle{});
}

void PinnedImageEditRecognition::run()
{
    if (!m_editor || !m_overlay)
        return;
    m_editor->recognition().setOcrState(AnnotationRecognitionRun::OCRRunning{});
    m_text.reset();
    m_running = true;
    const quint64 generation = ++m_generation;
    const QImage image = m_editor->document().base;
    const QPointer<PinnedImageEditRecognition> self(this);
    const auto readCodesAlone = [self, generation, image] {
        if (!self || self->m_generation != generation)
            return;
        self->m_services.readQRPayloads(image, self, [self, generation](QStringList payloads) {
            if (self && self->m_generation == generation)
                self->finish(QString(), payloads);
        });
    };
    if (!isSupported()) {
        readCodesAlone();
        return;
    }
    m_analyzer->analyze(
        image, m_overlay,
        [self, generation] {
            if (!self || self->m_generation != generation || !self->m_overlay)
                return;
            const std::optional<ImageAnalysis>& analysis = self->m_overlay->analysis();
            QStringList payloads;
            if (analysis)
                for (const ImageAnalysis::Code& code : analysis->codes)
                    payloads.append(code.payload);
            self->finish(analysis ? analysis->transcript() : QString(), payloads);
        },
        readCodesAlone);
}

void PinnedImageEditRecognition::finish(const QString& transcript, const QStringList& payloads)
{
    if (!m_overlay)
        return;
    m_running = false;
    const QString merged = ScreenshotTextRecognition::mergedText(transcript, payloads);
    m_text = merged.isEmpty() ? std::nullopt : std::optional<QString>(merged);
    if (m_editor)
        m_editor->recognition().setOcrState(AnnotationRecognitionRun::OCRReady{!merged.isEmpty()});
    m_overlay->setHighlightsSelectableItems(true);
    m_highlightReset.cancel();
    const QPointer<LiveTextOverlay> overlay = m_overlay;
    m_highlightReset = m_services.scheduler.after(highlightSeconds, [overlay] {
        if (overlay)
            overlay->setHighlightsSelectableItems(false);
    });
}

bool PinnedImageEditRecognition::copyAll()
{
    if (!m_text || m_text->isEmpty())
        return false;
    return OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, *m_text, m_services.pasteboard);
}

}  // namespace NebrikShared
