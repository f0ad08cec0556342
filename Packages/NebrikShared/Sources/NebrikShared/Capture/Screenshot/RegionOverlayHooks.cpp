#include "NebrikShared/Capture/Screenshot/RegionOverlayHooks.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/PinnedContent/Editing/ScreenshotTextRecognition.h"
#include "NebrikShared/Capture/Screenshot/RegionLoupe.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <algorithm>

namespace NebrikShared {

RegionOverlayHooks::RegionOverlayHooks(Widget& widget, QRectF screenFrame, Services services)
    : m_widget(widget), m_frame(screenFrame), m_services(services), m_previews(services.recording, [this] {
        RegionArmedPreviews::Session session;
        session.isRecording = [this] { return m_handler && m_handler->mode() == RegionSessionMode::record; };
        session.region = [this]() -> std::optional<QRectF> {
            if (!m_widget.isActive() || !m_handler || !m_widget.isShown())
                return std::nullopt;
            const std::optional<QRectF> committed = m_handler->committedSelection();
            return committed ? onScreen(*committed) : std::nullopt;
        };
        session.cameraMenuClosed = [this] { m_widget.retakeKeyboard(); };
        return session;
    }())
{}

void RegionOverlayHooks::attach(RegionSelectionHandler& handler, RegionSelectionCompletion& completion,
                                RegionOverlaySetup& setup)
{
    m_handler = &handler;
    m_completion = &completion;
    m_setup = &setup;
}

void RegionOverlayHooks::detach()
{
    m_handler = nullptr;
    m_completion = nullptr;
    m_keys = nullptr;
}

RegionSelectionHandler::Hooks RegionOverlayHooks::handlerHooks()
{
    RegionSelectionHandler::Hooks h;
    h.completeSelection = [this](QRectF rect, std::optional<uint32_t> window) {
        if (m_completion)
            m_completion->completeSelection(rect, window);
    };
    h.commitSelection = [this](QRectF rect) {
        if (m_completion)
            m_completion->commitSelection(rect);
    };
    h.invalidate = [this](QRectF rect) { m_widget.repaint(rect); };
    h.commitRegionResize = [this](QRectF rect) { commitRegionResize(rect); };
    h.finishCopy = [this] { m_widget.finishStage(AnnotationAction::copy); };
    h.startRecording = [this] { startRecording(); };
    h.removeWindow = [this](uint32_t window) {
        if (!m_handler || !m_completion)
            return;
        if (const std::optional<QRectF> committed = m_handler->committedSelection())
            m_completion->removeWindow(window, *committed);
    };
    h.appendOfferedWindow = [this] {
        if (!m_handler || !m_completion)
            return;
        const std::optional<QRectF> committed = m_handler->committedSelection();
        const std::optional<WindowPick> pick = m_handler->pick(m_handler->reselectHoverWindowId());
        if (committed && pick)
            m_completion->appendWindow(*pick, *committed);
    };
    h.abandonCommittedRegion = [this] { tearDownSessionUI(); };
    h.hideChrome = [this] { setChromeHidden(true); };
    h.showChrome = [this] { setChromeHidden(false); };
    return h;
}

void RegionOverlayHooks::setChromeHidden(bool hidden)
{
    if (m_widget.hasStage())
        m_widget.setStageChromeHidden(hidden);
    if (m_widget.hasArmedBar()) {
        m_widget.setArmedBarHidden(hidden);
        m_previews.setHidden(hidden);
    }
}

RegionSelectionCompletion::Hooks RegionOverlayHooks::completionHooks()
{
    RegionSelectionCompletion::Hooks c;
    const QPointF origin = m_frame.topLeft();
    c.toScreen = [origin](const QRectF& rect) { return std::optional<QRectF>(rect.translated(origin)); };
    const RegionOverlayEvents events = m_setup ? m_setup->events : RegionOverlayEvents{};
    c.onTextCaptured = [events](const QString& text) { events.onTextCaptured(text); };
    c.onRegionTranslate = [events](const QImage& image, const QRectF& rect) { events.onRegionTranslate(image, rect); };
    c.onScrollRegion = [events](const QRectF& rect, std::optional<uint32_t> window) {
        events.onScrollRegion(rect, window);
    };
    c.onCancel = [events] { events.onFinish(AnnotationCancelled{}, std::nullopt); };
    if (m_services.analyzer && m_services.pasteboard) {
        ImageAnalyzing* analyzer = m_services.analyzer;
        Platform::Pasteboard* pasteboard = m_services.pasteboard;
        c.recognizeText = [analyzer](const QImage& image, std::function<void(std::optional<QString>)> done) {
            ScreenshotTextRecognition::capturePlainText(*analyzer, image, nullptr, std::move(done));
        };
        c.copyText = [pasteboard](const QString& text) {
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, text, *pasteboard);
        };
    }
    c.log = [](const QString& line) { ScreenshotDiagnostics::log(line); };
    c.beginAnnotation = [this](const QRectF& rect, const QImage& image) { beginAnnotation(rect, image); };
    c.beginRecordArming = [this](const QRectF& rect, std::optional<uint32_t> window) {
        beginRecordArming(rect, window);
    };
    c.applyRegionChange = [this](const QRectF& from, const QRectF& to, const QImage& image) {
        applyRegionChange(from, to, image);
    };
    return c;
}

RegionSessionKeys::Hooks RegionOverlayHooks::keyHooks(RegionSessionKeys& keys)
{
    m_keys = &keys;
    RegionSessionKeys::Hooks k;
    k.beep = [this] { m_widget.beep(); };
    k.cancel = [this] { cancel(); };
    k.lastRegion = [this] {
        return m_services.preferences ? m_services.preferences->lastRegion(m_frame) : std::nullopt;
    };
    k.pointer = [this] { return m_widget.pointer(); };
    k.warp = [this](QPointF view) { m_widget.warp(view); };
    k.modeChanged = [this](RegionSelectionHandler::Mode mode) {
        if (m_setup)
            m_setup->mode = mode;
        if (m_completion)
            m_completion->setMode(mode);
        m_widget.repaint();
        m_widget.refreshHints();
    };
    k.toggleHintPanel = [this] { m_widget.toggleHints(); };
    // Record arming: Ctrl+R arms the committed region or goes back to annotating it; Return starts.
    k.armRecording = [this] { switchToRecording(); };
    k.switchToScreenshot = [this] { switchToScreenshot(); };
    k.startRecording = [this] { startRecording(); };
    const RegionOverlayEvents events = m_setup ? m_setup->events : RegionOverlayEvents{};
    k.switchToAudio = [events] {
        if (events.onSwitchToAudio)
            events.onSwitchToAudio();
    };
    k.switchToPresentation = [events] {
        if (events.onSwitchToPresentation)
            events.onSwitchToPresentation();
    };
    k.copyText = [pasteboard = m_services.pasteboard](const QString& text) {
        if (pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, text, *pasteboard);
    };
    k.colorAt = [this](QPointF p) {
        return RegionLoupe::pixelColor(m_widget.frozenImage(), p, m_handler ? m_handler->scale() : 1.0,
                                       m_frame.height());
    };
    k.loupeZoomChanged = [this](double zoom) {
        if (m_services.preferences)
            m_services.preferences->setLoupeZoom(zoom);
        m_widget.repaint();
    };
    k.elementChanged = [this] { m_widget.repaint(); };
    // The inline stage's side: Return copies, Ctrl+S saves; the wheel scales the region only
    // with the selection tool, nothing selected and no text being typed.
    k.finishCopy = [this] { m_widget.finishStage(AnnotationAction::copy); };
    k.finishSave = [this] { m_widget.finishStage(AnnotationAction::save); };
    k.switchToScrollCapture = [this] {
        if (!m_handler || !m_setup)
            return;
        const std::optional<QRectF> committed = m_handler->committedSelection();
        if (!committed || m_handler->mode() != RegionSelectionHandler::Mode::annotate)
            return;
        if (!m_setup->events.onScrollRegion) {
            cancel();
            return;
        }
        m_setup->events.onScrollRegion(*onScreen(*committed), std::nullopt);
    };
    k.textFieldOpen = [this] { return m_widget.hasStage() && m_widget.stageEditsText(); };
    k.scrollAdjustsRegion = [this] {
        if (m_handler && m_handler->mode() == RegionSelectionHandler::Mode::record)
            return true;
        return m_widget.hasStage() && m_widget.stageIdleWithSelectionTool();
    };
    return k;
}

void RegionOverlayHooks::cancel()
{
    if (m_widget.isActive() && m_setup && m_setup->events.onFinish)
        m_setup->events.onFinish(AnnotationCancelled{}, std::nullopt);
}

void RegionOverlayHooks::tearDown()
{
    // The previews belong to the session, not to this display: another
    // display's overlay dropped while this one is armed leaves them be.
    if (m_widget.hasArmedBar()) {
        tearDownSessionUI();
    } else {
        m_widget.closeStage();
        m_widget.closeArmedBar();
    }
}

void RegionOverlayHooks::tearDownSessionUI()
{
    m_previews.tearDownSessionUI([this] {
        m_widget.closeStage();
        m_widget.closeArmedBar();
    });
}

void RegionOverlayHooks::beginAnnotation(const QRectF& rect, const QImage& image)
{
    // The session's mode now, not the one it started in: a picker switched
    // back to a screenshot annotates too.
    if (!m_handler || !m_setup || m_handler->mode() != RegionSessionMode::annotate || !m_services.canAnnotate)
        return;
    m_widget.closeStage();
    m_handler->enterAnnotating(rect);
    StageActions actions;
    actions.onFinish = [this](const AnnotationResult& result) { finishResult(result); };
    actions.onRegionZoom = [this](double delta) {
        if (m_keys)
            m_keys->zoomRegion(delta);
    };
    actions.onSwitchToRecording = [this] { switchToRecording(); };
    actions.onSwitchToScrollCapture = [this] { switchToScrollCapture(); };
    m_widget.openStage(rect, image, std::move(actions));
    if (m_setup->events.onBeganAnnotation)
        m_setup->events.onBeganAnnotation();
    m_widget.repaint();
}

void RegionOverlayHooks::commitRegionResize(const QRectF& rect)
{
    if (!m_handler || !m_completion)
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed)
        return;
    if (m_handler->mode() == RegionSessionMode::record) {
        m_handler->setCommittedSelection(rect);
        if (m_widget.hasArmedBar())
            m_widget.setArmedRegion(rect);
        m_previews.followRegion();
        m_widget.repaint();
        return;
    }
    if (m_widget.hasStage())
        m_widget.dropStageBarPlaceOverlapping(rect);
    if (const std::optional<QImage> image = m_completion->croppedImage(rect))
        applyRegionChange(*committed, rect, *image);
}

void RegionOverlayHooks::applyRegionChange(const QRectF& from, const QRectF& to, const QImage& base)
{
    if (!m_handler || !m_completion || !m_widget.hasStage())
        return;
    m_handler->setCommittedSelection(to);
    m_handler->setCornerRadius(std::min(m_handler->cornerRadius(), std::min(to.width(), to.height()) / 2));
    QList<CaptureComposition::Layer> removable;
    if (m_completion->composition().layers.size() >= 2)
        removable = m_completion->composition().layers;
    m_handler->setRemovableLayers(removable);
    m_widget.applyStageRegionChange(from, to, base);
    m_widget.repaint();
}

void RegionOverlayHooks::finishResult(const AnnotationResult& result)
{
    if (!m_widget.isActive() || !m_setup || !m_setup->events.onFinish || !m_handler)
        return;
    std::optional<QRectF> rect;
    if (std::holds_alternative<AnnotationFinished>(result))
        if (const std::optional<QRectF> committed = m_handler->committedSelection())
            rect = onScreen(*committed);
    m_setup->events.onFinish(result, rect);
}

void RegionOverlayHooks::beginRecordArming(const QRectF& rect, std::optional<uint32_t> window)
{
    if (!m_handler || !m_completion)
        return;
    tearDownSessionUI();
    m_handler->setMode(RegionSessionMode::record);
    m_completion->setMode(RegionSessionMode::record);
    m_handler->enterAnnotating(rect);
    m_handler->setCornerRadius(0);
    ArmedBarActions actions;
    actions.onStart = [this] { startRecording(); };
    actions.onCancel = [this] { cancel(); };
    actions.onSwitchToScreenshot = [this] { switchToScreenshot(); };
    actions.onCameraMenu = [this] { m_previews.presentCameraMenu(); };
    actions.onCameraChanged = [this](bool on) { m_previews.updateCameraPreview(on); };
    actions.onEffectsChanged = [this] { m_previews.refreshEffectsPreview(); };
    RecordingHandOff* recording = handOff();
    m_widget.openArmedBar(rect, window, recording, std::move(actions));
    m_previews.updateCameraPreview(recording && recording->armedCamera());
    m_previews.refreshEffectsPreview();
    m_widget.takeFocus();
    if (m_setup && m_setup->events.onBeganAnnotation)
        m_setup->events.onBeganAnnotation();
    m_widget.repaint();
}

void RegionOverlayHooks::startRecording()
{
    if (!m_widget.isActive() || !m_handler || !m_setup || m_handler->mode() != RegionSessionMode::record)
        return;
    if (!m_widget.hasArmedBar())
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed || !m_setup->events.onRecordStart)
        return;
    const std::optional<ArmedStart> start = m_widget.armedStart();
    if (!start)
        return;
    ScreenshotDiagnostics::log(start->logLine);
    m_setup->events.onRecordStart(*onScreen(*committed), start->window, start->format, start->pinAfterGIF);
}

void RegionOverlayHooks::switchToRecording()
{
    if (!m_handler || m_handler->mode() != RegionSessionMode::annotate)
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed || !m_widget.hasStage())
        return;
    beginRecordArming(*committed, std::nullopt);
}

void RegionOverlayHooks::switchToScreenshot()
{
    if (!m_handler || !m_completion || m_handler->mode() != RegionSessionMode::record)
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed)
        return;
    const std::optional<QImage> image = m_completion->croppedImage(*committed);
    if (!image)
        return;
    tearDownSessionUI();
    m_handler->setMode(RegionSessionMode::annotate);
    m_completion->setMode(RegionSessionMode::annotate);
    m_handler->setCornerRadius(8.0);
    m_completion->setComposition(CaptureComposition(CaptureComposition::Layer::backdrop(*image, *committed)));
    beginAnnotation(*committed, *image);
}

void RegionOverlayHooks::switchToScrollCapture()
{
    if (!m_handler || !m_setup || !m_setup->events.onScrollRegion)
        return;
    if (const std::optional<QRectF> committed = m_handler->committedSelection())
        m_setup->events.onScrollRegion(*onScreen(*committed), std::nullopt);
}

}  // namespace NebrikShared
