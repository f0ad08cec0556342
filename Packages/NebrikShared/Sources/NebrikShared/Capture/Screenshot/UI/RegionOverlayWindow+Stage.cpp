// The overlay's side of a committed region in annotate mode: the inline stage
// over it, made, changed and removed as the session asks, and where a press
// over it goes.
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindowParts.h"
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

void RegionOverlayWindow::Parts::openStage(const QRectF& rect, const QImage& image,
                                           RegionOverlayHooks::StageActions actions)
{
    RegionOverlayWindow* overlay = &m_overlay;
    RegionInlineStage::Hooks hooks;
    hooks.toWidget = [overlay](const QRectF& view) { return overlay->toWidget(view); };
    hooks.overlayTakesPress = [overlay](QPointF view, Qt::KeyboardModifiers modifiers) {
        return overlay->overlayTakesPress(view, modifiers);
    };
    hooks.cornerRadius = [overlay] { return overlay->m_handler ? overlay->m_handler->cornerRadius() : 0.0; };
    hooks.onFinish = std::move(actions.onFinish);
    hooks.onRegionZoom = std::move(actions.onRegionZoom);
    hooks.onSwitchToRecording = std::move(actions.onSwitchToRecording);
    hooks.onSwitchToScrollCapture = std::move(actions.onSwitchToScrollCapture);
    overlay->m_stage =
        new RegionInlineStage(*overlay, overlay->m_screen.frame.size(), overlay->m_handler->scale(), rect, image,
                              overlay->m_clock, overlay->m_stack, *overlay->m_services.stage, std::move(hooks));
    overlay->watchStageForHints();
}

void RegionOverlayWindow::Parts::setStageChromeHidden(bool hidden)
{
    if (m_overlay.m_stage)
        m_overlay.m_stage->setChromeHidden(hidden);
}

void RegionOverlayWindow::Parts::dropStageBarPlaceOverlapping(const QRectF& rect)
{
    if (m_overlay.m_stage)
        m_overlay.m_stage->dropManualBarPlaceOverlapping(rect);
}

void RegionOverlayWindow::Parts::applyStageRegionChange(const QRectF& from, const QRectF& to, const QImage& base)
{
    if (m_overlay.m_stage)
        m_overlay.m_stage->applyRegionChange(from, to, base);
}

bool RegionOverlayWindow::Parts::stageEditsText() const
{
    const AnnotationCanvasView* canvas = m_overlay.m_stage ? m_overlay.m_stage->canvas() : nullptr;
    return canvas && canvas->isEditingText();
}

bool RegionOverlayWindow::Parts::stageIdleWithSelectionTool() const
{
    if (!m_overlay.m_stage)
        return false;
    const AnnotationEditorController& editor = m_overlay.m_stage->editor();
    return editor.tool() == NebrikAnnotation::AnnotationTool::select && !editor.selection().primary() &&
           !stageEditsText();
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
        const QPointF image = canvas->logic().mapping().imagePoint(widget);
        q.annotationUnderPoint =
            NebrikAnnotation::HitTesting::topmost(editor.document().elements, image, 6.0).has_value();
    }
    return m_handler->hitTarget(q) == RegionSelectionHandler::HitTarget::overlay;
}

void RegionOverlayWindow::Parts::closeStage()
{
    if (!m_overlay.m_stage)
        return;
    // The stage may be the caller (a toolbar button): it goes once that call returned.
    RegionInlineStage* stage = m_overlay.m_stage.data();
    m_overlay.m_stage.clear();
    stage->setChromeHidden(true);
    if (AnnotationCanvasView* canvas = stage->canvas())
        canvas->hide();
    stage->deleteLater();
    m_overlay.setFocus(Qt::OtherFocusReason);
}

void RegionOverlayWindow::finish(AnnotationAction action)
{
    if (m_stage)
        m_stage->finish(action);
}

}  // namespace NebrikShared
