// The overlay's keyboard, wheel and pinch, and element picking: Qt's events
// turned into the session's keys (RegionSessionKeys) on y-up points.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace NebrikShared {

QPointF RegionOverlayWindow::pointerInView() const
{
    return toView(QPointF(mapFromGlobal(QCursor::pos())));
}

void RegionOverlayWindow::setUpKeys()
{
    RegionElementMode::Environment env;
    env.tree = m_services.accessibility;
    env.clock = &m_clock;
    env.displayFrame = m_screen.frame;
    env.mainDisplayHeight = m_primaryHeight;
    env.windows = [this] { return m_handler ? m_handler->windows() : QList<PickableWindow>{}; };
    env.changed = [this](QPointF point, std::optional<PickableWindow> window) {
        if (m_handler)
            m_handler->setElementHover(point, window);
    };
    m_elements = std::make_unique<RegionElementMode>(env);
    // A session begun with Command held picks no element until Command is let go.
    m_elements->setArmed(!Platform::CommandKey::isCommandHeld(QGuiApplication::queryKeyboardModifiers()));
    m_keys = std::make_unique<RegionSessionKeys>(*m_handler, m_elements.get(), env.tree,
                                                 RegionLoupe::zoomFromStored(m_services.preferences
                                                                                 ? m_services.preferences->loupeZoom()
                                                                                 : std::nullopt));

    RegionSessionKeys::Hooks k;
    k.beep = [] { QApplication::beep(); };
    k.cancel = [this] { cancel(); };
    k.lastRegion = [this] {
        return m_services.preferences ? m_services.preferences->lastRegion(m_screen.frame) : std::nullopt;
    };
    k.pointer = [this] { return pointerInView(); };
    k.warp = [this](QPointF view) {
        const QPoint to = mapToGlobal(QPointF(view.x(), height() - view.y())).toPoint();
        // X reports the warp as a pointer move, which would carry the held
        // modifiers into the drag (Shift squares it): that one move is skipped.
        m_warpedTo = to;
        QCursor::setPos(to);
    };
    k.modeChanged = [this](RegionSelectionHandler::Mode mode) {
        m_setup.mode = mode;
        m_completion->setMode(mode);
        update();
        scheduleHintRefresh();
    };
    k.toggleHintPanel = [this] { toggleHints(); };
    // Record arming: Ctrl+R arms the committed region or goes back to annotating it; Return starts.
    k.armRecording = [this] { switchToRecording(); };
    k.switchToScreenshot = [this] { switchToScreenshot(); };
    k.startRecording = [this] { startRecordingFromArmed(); };
    m_hintSources.elementModeActive = [this] { return m_elements && m_elements->isActive(); };
    const RegionOverlayEvents events = m_setup.events;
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
        return RegionLoupe::pixelColor(m_frozen.image, p, m_handler->scale(), m_screen.frame.height());
    };
    k.loupeZoomChanged = [this](double zoom) {
        if (m_services.preferences)
            m_services.preferences->setLoupeZoom(zoom);
        update();
    };
    k.elementChanged = [this] { update(); };
    // The inline stage's side: Return copies; the wheel scales the region only
    // with the selection tool, nothing selected and no text being typed.
    k.finishCopy = [this] { finish(AnnotationAction::copy); };
    k.switchToScrollCapture = [this] {
        const std::optional<QRectF> committed = m_handler->committedSelection();
        if (!committed || m_handler->mode() != RegionSelectionHandler::Mode::annotate)
            return;
        if (!m_setup.events.onScrollRegion) {
            cancel();
            return;
        }
        m_setup.events.onScrollRegion(committed->translated(m_screen.frame.topLeft()), std::nullopt);
    };
    k.textFieldOpen = [this] {
        const AnnotationCanvasView* canvas = m_stage ? m_stage->canvas() : nullptr;
        return canvas && canvas->isEditingText();
    };
    k.scrollAdjustsRegion = [this] {
        if (m_handler->mode() == RegionSelectionHandler::Mode::record)
            return true;
        if (!m_stage)
            return false;
        const AnnotationEditorController& editor = m_stage->editor();
        const AnnotationCanvasView* canvas = m_stage->canvas();
        return editor.tool() == NebrikAnnotation::AnnotationTool::select && !editor.selection().primary() &&
               !(canvas && canvas->isEditingText());
    };
    m_keys->setHooks(k);
}

void RegionOverlayWindow::choosingPointerMoved(QPointF p, bool commandHeld)
{
    if (!m_elements) {
        m_handler->hover(p, {});
        return;
    }
    if (!commandHeld)
        m_elements->setArmed(true);
    if (commandHeld && !m_elements->isActive())
        m_elements->enter(p);
    else if (!commandHeld && m_elements->isActive())
        m_elements->exit();
    if (m_elements->isActive())
        m_elements->detect(p);
    else
        m_handler->hover(p, {});
}

void RegionOverlayWindow::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    if (m_keys)
        m_keys->flagsChanged(RegionKey::flagsOf(modifiers, false));
    applyCursor();
    update();
}

void RegionOverlayWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!m_keys)
        return;
    Qt::KeyboardModifiers modifiers = event->modifiers();
    const auto modifierKey = [&](bool down) {
        switch (event->key()) {
        case Qt::Key_Control: modifiers.setFlag(Platform::CommandKey::command, down); return true;
        case Qt::Key_Alt: modifiers.setFlag(Platform::CommandKey::option, down); return true;
        case Qt::Key_Shift: modifiers.setFlag(Platform::CommandKey::shift, down); return true;
        case Qt::Key_Meta: modifiers.setFlag(Platform::CommandKey::control, down); return true;
        default: return false;
        }
    };
    if (modifierKey(true)) {
        modifiersChanged(modifiers);
        return;
    }
    const std::optional<RegionKey> key = RegionKey::of(*event);
    if (!key)
        return;
    if (!m_keys->performKeyEquivalent(*key))
        m_keys->keyDown(*key);
}

void RegionOverlayWindow::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (!m_keys || event->isAutoRepeat())
        return;
    Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Control: modifiers.setFlag(Platform::CommandKey::command, false); break;
    case Qt::Key_Alt: modifiers.setFlag(Platform::CommandKey::option, false); break;
    case Qt::Key_Shift: modifiers.setFlag(Platform::CommandKey::shift, false); break;
    case Qt::Key_Meta: modifiers.setFlag(Platform::CommandKey::control, false); break;
    default: return;
    }
    modifiersChanged(modifiers);
}

void RegionOverlayWindow::wheelEvent(QWheelEvent* event)
{
    if (!m_keys) {
        event->ignore();
        return;
    }
    // A wheel notch is one line; touch pads report points.
    const bool precise = !event->pixelDelta().isNull();
    const double dy = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    if (m_keys->scrollWheel(dy, precise))
        event->accept();
    else
        event->ignore();
}

bool RegionOverlayWindow::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_keys) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && m_keys->magnify(gesture->value()))
            return true;
    }
    return QWidget::event(event);
}

}  // namespace NebrikShared
