#include "NebrikShared/Capture/Recording/UI/RecordingAnnotationController.h"

#include "NebrikShared/Capture/Annotation/Live/UI/KeyableOverlayPanel.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveAnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveContextMenuPresenter.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Recording/UI/RecordingAnnotationToolbar.h"
#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Input/KeyCharacters.h"
#include "Platform/Windows/FloatingWindow.h"

#include <QGuiApplication>

namespace NebrikShared {

using NebrikAnnotation::RGBAColor;
using Kind = RecordingDrawingKeys::Command::Kind;
namespace Mask = Platform::KeyboardEventMask;

RecordingAnnotationController::RecordingAnnotationController(Platform::Scheduler& clock, Platform::ScreenList& screens,
                                                             Platform::Pasteboard& pasteboard,
                                                             NebrikAnnotation::PixelBufferPool& pixelBuffers,
                                                             Platform::WindowStack& stack)
    : m_clock(clock)
    , m_screens(screens)
    , m_pasteboard(pasteboard)
    , m_pixelBuffers(pixelBuffers)
    , m_stack(stack)
    , m_tooltip(std::make_unique<AnnotationTooltip>(screens, stack))
{
    currentFlags = [] { return RecordingDrawingKeys::flagsOf(QGuiApplication::queryKeyboardModifiers()); };
}

RecordingAnnotationController::~RecordingAnnotationController()
{
    *m_alive = false;
    close();
}

void RecordingAnnotationController::prepare(const QRectF& region)
{
    if (m_overlay)
        return;
    auto* panel = new KeyableOverlayPanel(Platform::WindowLevel::camera, m_stack);
    panel->setWindowTitle(QStringLiteral("drawing layer"));
    panel->setObjectName(QStringLiteral("drawing layer"));
    panel->setGeometry(Platform::ScreenGeometry::toQt(region).toAlignedRect());
    auto* canvas = new LiveAnnotationCanvasView(panel, m_clock, m_pasteboard, m_pixelBuffers);
    LiveCanvasLogic& logic = canvas->logic();
    logic.selectionRequiresCommand = true;
    logic.tool = m_toolbarModel.tool();
    logic.setColor(m_toolbarModel.color());
    canvas->setContextMenuHost(this);
    const std::weak_ptr<bool> alive = m_alive;
    canvas->setOnTextEditingChange([this, alive] {
        if (alive.expired() || !m_canvas || !m_overlay)
            return;
        applyInteractivity();
        // Typing needs the keyboard; afterwards it goes back where it was.
        if (m_canvas->logic().isEditingText()) {
            m_overlay->setAllowsKey(true);
            m_overlay->becomeKey(0);
            m_canvas->setFocus(Qt::OtherFocusReason);
        } else {
            m_overlay->resignKeyWithoutHiding();
        }
    });
    // A click into the drawing while it draws gives the layer the keyboard.
    panel->becomeKeyOnPress(*canvas, [this, alive] { return !alive.expired() && m_overlay && isDrawing(); });
    m_overlay = panel;
    m_canvas = canvas;
    panel->floating().show();
    // The window's number as the capture knows it; it fits 32 bits on X11.
    const WId id = panel->winId();
    m_overlayWindowID = id <= 0xFFFFFFFFu ? std::optional(uint32_t(id)) : std::nullopt;
    applyInteractivity();
    // X11 asks no permission to watch keys: the monitors always start.
    if (m_installsMonitors)
        startMonitors();
}

KeyableOverlayPanel* RecordingAnnotationController::overlay() const
{
    return m_overlay;
}

bool RecordingAnnotationController::hasStrokes() const
{
    return m_canvas && m_canvas->logic().hasStrokes();
}

void RecordingAnnotationController::setSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    if (suspended)
        setMode(Mode::off);
    if (onModeChange)
        onModeChange();
}

void RecordingAnnotationController::toggleLocked()
{
    if (m_suspended)
        return;
    setMode(m_mode == Mode::locked ? Mode::off : Mode::locked);
}

void RecordingAnnotationController::showBackdrop(LiveAnnotationBackdrop backdrop)
{
    m_toolbarModel.setBackdrop(backdrop);
}

void RecordingAnnotationController::setMode(Mode mode)
{
    if (!m_overlay || mode == m_mode)
        return;
    m_mode = mode;
    if (m_canvas) {
        // While the draw key is held it draws; it does not also select.
        m_canvas->setIgnoredModifiers(mode == Mode::transient && m_drawModifier
                                          ? RecordingDrawingKeys::programModifiers(*m_drawModifier)
                                          : Qt::KeyboardModifiers());
        if (mode == Mode::off)
            m_canvas->logic().clearSelection();
    }
    updateToolbar();
    applyInteractivity();
    if (mode == Mode::off && m_overlay && !(m_canvas && m_canvas->logic().isEditingText()))
        m_overlay->resignKeyWithoutHiding();
    if (onModeChange)
        onModeChange();
}

void RecordingAnnotationController::applyInteractivity()
{
    if (!m_overlay || !m_canvas)
        return;
    LiveCanvasLogic& logic = m_canvas->logic();
    const bool active = logic.isEditingText() || m_mode != Mode::off;
    m_overlay->setTakesPointer(active);
    logic.drawingEnabled = active;
    if (!active) {
        logic.endStroke();
        setCursorShape(Qt::ArrowCursor);
    }
}

void RecordingAnnotationController::setCursorShape(Qt::CursorShape shape)
{
    if (m_canvas)
        m_canvas->setCursor(shape);
}

void RecordingAnnotationController::updateToolbar()
{
    if (m_mode == Mode::off) {
        if (m_canvas)
            m_canvas->logic().cancelTextEditing();
        if (m_toolbar)
            m_toolbar->setVisible(false);
        return;
    }
    const std::optional<QRectF> hud = hudFrameProvider ? hudFrameProvider() : std::nullopt;
    if (m_toolbar) {
        if (hud)
            m_toolbar->reposition(*hud);
        m_toolbar->setVisible(true);
        return;
    }
    QRectF near;
    if (hud)
        near = *hud;
    else if (m_overlay)
        near = Platform::ScreenGeometry::fromQt(QRectF(m_overlay->geometry()));
    m_toolbar = std::make_unique<RecordingAnnotationToolbar>(*m_tooltip, m_screens, m_stack);
    const std::weak_ptr<bool> alive = m_alive;
    RecordingAnnotationToolbar::Actions actions;
    actions.selectTool = [this, alive](LiveAnnotationTool tool) {
        if (!alive.expired())
            selectTool(tool);
    };
    actions.selectColor = [this, alive](const RGBAColor& color) {
        if (!alive.expired())
            selectColor(color);
    };
    actions.undo = [this, alive] {
        if (!alive.expired() && m_canvas)
            m_canvas->logic().undo();
    };
    actions.clear = [this, alive] {
        if (!alive.expired())
            clearAll();
    };
    actions.cycleBackdrop = [this, alive] {
        if (!alive.expired() && onCycleBackdrop)
            onCycleBackdrop();
    };
    m_toolbar->show(m_toolbarModel, near, std::move(actions));
}

void RecordingAnnotationController::selectTool(LiveAnnotationTool tool)
{
    if (m_canvas)
        m_canvas->logic().tool = tool;
    m_toolbarModel.setTool(tool);
    m_saveToolTimer.cancel();
    const std::weak_ptr<bool> alive = m_alive;
    // A tool skipped through in less than the delay is never remembered.
    m_saveToolTimer = m_clock.after(toolMemoryDelay, [this, alive, tool] {
        if (alive.expired())
            return;
        if (m_savedTool != tool) {
            m_previousSavedTool = m_savedTool;
            m_savedTool = tool;
        }
        m_saveToolTimer = {};
    });
}

void RecordingAnnotationController::selectColor(const RGBAColor& color)
{
    if (m_canvas)
        m_canvas->logic().setColor(color);
    m_toolbarModel.setColor(color);
}

void RecordingAnnotationController::cycleColor(bool backward)
{
    const QList<RGBAColor>& palette = LiveAnnotationToolbarModel::palette();
    const qsizetype n = palette.size();
    if (n == 0)
        return;
    const qsizetype i = palette.indexOf(m_toolbarModel.color());
    const qsizetype next = i < 0 ? 0 : (backward ? (i + n - 1) % n : (i + 1) % n);
    selectColor(palette[next]);
}

void RecordingAnnotationController::clearAll()
{
    if (m_canvas)
        m_canvas->logic().commands().clear();
    selectTool(m_savedTool == LiveAnnotationTool::eraser ? m_previousSavedTool : m_savedTool);
}

void RecordingAnnotationController::follow(const QRectF& region)
{
    if (m_overlay) {
        m_overlay->setGeometry(Platform::ScreenGeometry::toQt(region).toAlignedRect());
        m_overlay->repaint();
    }
    if (m_toolbar && hudFrameProvider)
        if (const std::optional<QRectF> hud = hudFrameProvider())
            m_toolbar->reposition(*hud);
}

void RecordingAnnotationController::close()
{
    stopMonitors();
    m_saveToolTimer.cancel();
    m_saveToolTimer = {};
    if (m_canvas) {
        m_canvas->logic().cancelTextEditing();
        m_canvas->setOnTextEditingChange(nullptr);
        m_canvas->setContextMenuHost(nullptr);
    }
    if (m_toolbar)
        m_toolbar->close();
    m_toolbar.reset();
    if (m_overlay) {
        m_overlay->resignKeyWithoutHiding();
        m_overlay->floating().hide();
        m_overlay->deleteLater();
    }
    m_overlay = nullptr;
    m_canvas = nullptr;
    m_overlayWindowID.reset();
    m_mode = Mode::off;
}

void RecordingAnnotationController::startMonitors()
{
    if (m_flagsLocal)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    const auto onFlags = [this, alive](const Platform::KeyboardEvent& event) {
        if (!alive.expired())
            flagsChanged(event);
    };
    const auto onKey = [this, alive](const Platform::KeyboardEvent& event) {
        if (alive.expired())
            return false;
        // While off no key needs its characters: spare the keyboard mapping's read.
        return keyDown(event, isDrawing() ? Platform::KeyCharacters::baseLevel(event.keyCode) : QString());
    };
    m_flagsGlobal = GlobalKeyboardMonitor::install(Mask::flagsChanged, onFlags);
    m_flagsLocal = Platform::KeyboardMonitors::addLocalMonitor(Mask::flagsChanged, [onFlags](const auto& event) {
        onFlags(event);
        return true;
    });
    m_keyGlobal = GlobalKeyboardMonitor::install(Mask::keyDown, [onKey](const auto& event) { onKey(event); });
    m_keyLocal = Platform::KeyboardMonitors::addLocalMonitor(Mask::keyDown,
                                                             [onKey](const auto& event) { return !onKey(event); });
}

void RecordingAnnotationController::stopMonitors()
{
    for (std::optional<Platform::KeyboardMonitorToken>* token :
         {&m_flagsLocal, &m_flagsGlobal, &m_keyLocal, &m_keyGlobal}) {
        if (*token)
            Platform::KeyboardMonitors::removeMonitor(**token);
        token->reset();
    }
    m_drawKeyHeld = false;
}

void RecordingAnnotationController::flagsChanged(const Platform::KeyboardEvent& event)
{
    if (event.timestamp == m_lastFlagsTimestamp)
        return;
    m_lastFlagsTimestamp = event.timestamp;
    // Shift constrains and Alt centres a shape being dragged out, at once.
    if (m_canvas)
        m_canvas->updateModifiers(RecordingDrawingKeys::programModifiers(event.modifierFlags));
    applyHoldRule(event.modifierFlags, true);
}

void RecordingAnnotationController::applyHoldRule(quint64 flags, bool checkMenu)
{
    if (!m_drawModifier || (checkMenu && LiveContextMenuPresenter::isMenuTracking))
        return;
    setDrawKeyHeld(RecordingDrawingKeys::isDrawKeyHeld(flags, *m_drawModifier, m_mode == Mode::transient));
}

void RecordingAnnotationController::setDrawKeyHeld(bool held)
{
    if (m_suspended || held == m_drawKeyHeld)
        return;
    m_drawKeyHeld = held;
    if (held && m_mode == Mode::off) {
        setMode(Mode::transient);
        if (m_mode == Mode::transient)
            setCursorShape(Qt::CrossCursor);
    } else if (!held && m_mode == Mode::transient) {
        setMode(Mode::off);
    }
}

bool RecordingAnnotationController::keyDown(const Platform::KeyboardEvent& event, const QString& characters)
{
    if (event.timestamp == m_lastKey.timestamp && event.keyCode == m_lastKey.keyCode)
        return m_lastKey.handled;
    bool handled = false;
    if (m_canvas && !m_canvas->logic().isEditingText() && !LiveContextMenuPresenter::isMenuTracking) {
        LiveCanvasLogic& logic = m_canvas->logic();
        RecordingDrawingKeys::KeyContext context;
        context.mode = m_mode;
        context.hasSelection = logic.hasSelection();
        if (effectRowsProvider)
            context.effects = effectRowsProvider();
        const RecordingDrawingKeys::Command command = RecordingDrawingKeys::command(event, characters, context);
        handled = command.kind != Kind::none;
        switch (command.kind) {
        case Kind::none: break;
        case Kind::cycleColor: cycleColor(command.backward); break;
        case Kind::escape:
            if (logic.hasSelection())
                logic.clearSelection();
            else
                setMode(Mode::off);
            break;
        case Kind::undo: logic.undo(); break;
        case Kind::redo: logic.redo(); break;
        case Kind::clear: logic.commands().clear(); break;
        case Kind::selectAll: logic.selectAllElements(); break;
        case Kind::duplicate: logic.duplicateSelection(); break;
        case Kind::copy: handled = logic.copySelection(m_canvas->clipboardChangeCount()); break;
        case Kind::cut: handled = logic.cutSelection(m_canvas->clipboardChangeCount()); break;
        case Kind::paste: handled = m_canvas->pasteClipboard(); break;
        case Kind::layer: logic.changeSelectionLayer(command.forward, command.toEdge); break;
        case Kind::deleteSelection: logic.deleteSelection(); break;
        case Kind::nudge: logic.nudgeSelection(command.offset.x(), command.offset.y()); break;
        case Kind::selectTool: selectTool(command.tool); break;
        case Kind::toggleEffect:
            if (onToggleEffect)
                onToggleEffect(command.effect);
            break;
        }
    }
    m_lastKey = {event.timestamp, event.keyCode, handled};
    return handled;
}

std::optional<LiveContextMenuEnvironment>
RecordingAnnotationController::contextMenuEnvironment(LiveAnnotationCanvasView&)
{
    if (m_mode == Mode::off)
        return std::nullopt;
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::recordingTools();
    environment.backdrop = m_toolbarModel.backdrop();
    environment.offersBackdrop = true;
    if (effectRowsProvider)
        environment.effects = effectRowsProvider();
    return environment;
}

void RecordingAnnotationController::perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView&)
{
    using Action = LiveContextMenuAction::Kind;
    switch (action.kind) {
    case Action::color: selectColor(action.color); break;
    case Action::tool: selectTool(action.tool); break;
    case Action::backdrop:
        if (onSetBackdrop)
            onSetBackdrop(action.backdrop);
        break;
    case Action::effect:
        if (onToggleEffect)
            onToggleEffect(action.effect);
        break;
    default: break;
    }
}

void RecordingAnnotationController::contextMenuDidClose(LiveAnnotationCanvasView&)
{
    // A draw key let go while the menu was open is noticed now.
    applyHoldRule(currentFlags ? currentFlags() : 0, false);
}

}  // namespace NebrikShared
