// The overlay's side of a committed region in annotate mode: opening the
// inline stage over it, following its resizes, moves and compositions, where a
// press over it goes, and the end with copy, save or pin.
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Screenshot/RegionArmedPreviews.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionRecordArming.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

namespace NebrikShared {

RegionInlineStage* RegionOverlayWindow::inlineStage() const
{
    return m_stage.data();
}

void RegionOverlayWindow::installStageHooks(RegionSelectionHandler::Hooks& h)
{
    h.commitRegionResize = [this](QRectF rect) { commitRegionResize(rect); };
    h.finishCopy = [this] { finish(AnnotationAction::copy); };
    h.startRecording = [this] { startRecordingFromArmed(); };
    h.removeWindow = [this](uint32_t window) {
        if (const std::optional<QRectF> committed = m_handler->committedSelection())
            m_completion->removeWindow(window, *committed);
    };
    h.appendOfferedWindow = [this] {
        const std::optional<QRectF> committed = m_handler->committedSelection();
        const std::optional<WindowPick> pick = m_handler->pick(m_handler->reselectHoverWindowId());
        if (committed && pick)
            m_completion->appendWindow(*pick, *committed);
    };
    h.abandonCommittedRegion = [this] { tearDownSessionUI(); };
    h.hideChrome = [this] {
        if (m_stage)
            m_stage->setChromeHidden(true);
        if (m_arming) {
            m_arming->setBarHidden(true);
            m_previews->setHidden(true);
        }
    };
    h.showChrome = [this] {
        if (m_stage)
            m_stage->setChromeHidden(false);
        if (m_arming) {
            m_arming->setBarHidden(false);
            m_previews->setHidden(false);
        }
    };
}

void RegionOverlayWindow::beginAnnotation(const QRectF& rect, const QImage& image)
{
    if (!m_handler || m_setup.mode != RegionSessionMode::annotate || !m_services.stage)
        return;
    tearDownStage();
    m_handler->enterAnnotating(rect);
    RegionInlineStage::Hooks hooks;
    hooks.toWidget = [this](const QRectF& view) { return toWidget(view); };
    hooks.overlayTakesPress = [this](QPointF view, Qt::KeyboardModifiers modifiers) {
        return overlayTakesPress(view, modifiers);
    };
    hooks.cornerRadius = [this] { return m_handler ? m_handler->cornerRadius() : 0.0; };
    hooks.onFinish = [this](const AnnotationResult& result) { finishResult(result); };
    hooks.onRegionZoom = [this](double delta) {
        if (m_keys)
            m_keys->zoomRegion(delta);
    };
    hooks.onSwitchToRecording = [this] { switchToRecording(); };
    hooks.onSwitchToScrollCapture = [this] { switchToScrollCapture(); };
    m_stage = new RegionInlineStage(*this, m_screen.frame.size(), m_handler->scale(), rect, image, m_clock, m_stack,
                                    *m_services.stage, std::move(hooks));
    watchStageForHints();
    if (m_setup.events.onBeganAnnotation)
        m_setup.events.onBeganAnnotation();
    update();
}

void RegionOverlayWindow::commitRegionResize(const QRectF& rect)
{
    if (!m_handler || !m_completion)
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed)
        return;
    if (m_handler->mode() == RegionSessionMode::record) {
        m_handler->setCommittedSelection(rect);
        if (m_arming)
            m_arming->setRegion(rect);
        m_previews->followRegion();
        update();
        return;
    }
    if (m_stage)
        m_stage->dropManualBarPlaceOverlapping(rect);
    if (const std::optional<QImage> image = m_completion->croppedImage(rect))
        applyRegionChange(*committed, rect, *image);
}

void RegionOverlayWindow::applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase)
{
    if (!m_handler || !m_stage)
        return;
    m_handler->setCommittedSelection(to);
    m_handler->setCornerRadius(std::min(m_handler->cornerRadius(), std::min(to.width(), to.height()) / 2));
    QList<CaptureComposition::Layer> removable;
    if (m_completion->composition().layers.size() >= 2)
        removable = m_completion->composition().layers;
    m_handler->setRemovableLayers(removable);
    m_stage->applyRegionChange(from, to, newBase);
    update();
}

bool RegionOverlayWindow::overlayTakesPress(QPointF view, Qt::KeyboardModifiers modifiers) const
{
    if (!m_handler || !m_stage)
        return false;
    const AnnotationEditorController& editor = m_stage->editor();
    RegionSelectionHandler::HitQuery q;
    q.point = view;
    const std::optional<QRectF> bar = m_stage->barFrame();
    q.toolbarContains = bar && bar->contains(view);
    q.spacePanning = m_stage->spacePanning();
    q.selectionTool = editor.tool() == NebrikAnnotation::AnnotationTool::select;
    q.annotationSelected = editor.selection().primary().has_value();
    q.recognizingText = editor.recognition().ocrMode();
    q.commandHeld = Platform::CommandKey::isCommandHeld(modifiers);
    if (AnnotationCanvasView* canvas = m_stage->canvas()) {
        const QPointF widget = toWidget(QRectF(view, QSizeF(0, 0))).topLeft() - QPointF(canvas->geometry().topLeft());
        const QPointF image = canvas->logic().imagePoint(widget);
        q.annotationUnderPoint =
            NebrikAnnotation::HitTesting::topmost(editor.document().elements, image, 6.0).has_value();
    }
    return m_handler->hitTarget(q) == RegionSelectionHandler::HitTarget::overlay;
}

void RegionOverlayWindow::tearDownStage()
{
    if (!m_stage)
        return;
    // The stage may be the caller (a toolbar button): it goes once that call returned.
    RegionInlineStage* stage = m_stage.data();
    m_stage.clear();
    stage->setChromeHidden(true);
    if (AnnotationCanvasView* canvas = stage->canvas())
        canvas->hide();
    stage->deleteLater();
    setFocus(Qt::OtherFocusReason);
}

void RegionOverlayWindow::finish(AnnotationAction action)
{
    if (m_stage)
        m_stage->finish(action);
}

void RegionOverlayWindow::finishResult(const AnnotationResult& result)
{
    if (!m_active || !m_setup.events.onFinish || !m_handler)
        return;
    std::optional<QRectF> rect;
    if (std::holds_alternative<AnnotationFinished>(result))
        if (const std::optional<QRectF> committed = m_handler->committedSelection())
            rect = committed->translated(m_screen.frame.topLeft());
    m_setup.events.onFinish(result, rect);
}

}  // namespace NebrikShared
